#pragma once

#include "core/base/seam.h"

#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An encrypted per-user key-value store for secrets. Every call may throw SecureStoreError.
class SecureStore : public Seam<SecureStore> {
public:
    virtual ~SecureStore() = default;
    // None when the key holds nothing.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

template <>
std::unique_ptr<SecureStore> Seam<SecureStore>::createDefault();
