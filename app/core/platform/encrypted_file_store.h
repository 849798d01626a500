#pragma once

#include "core/platform/secure_store.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// A secure store kept in one file whose whole content passes through a cipher (DPAPI on
// Windows). A file the cipher cannot open reads as an error; the next write or removal
// starts it afresh, so a damaged file never blocks the store for good.
class EncryptedFileStore : public SecureStore {
public:
    // None when the cipher failed.
    using Transform = std::function<std::optional<QByteArray>(const QByteArray&)>;

    EncryptedFileStore(QString filePath, Transform protect, Transform unprotect);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    using Entries = QHash<QString, QString>;
    // Empty when there is no file; none when it cannot be read or decrypted.
    std::optional<Entries> _load() const;
    void _store(const Entries& entries) const;

    QString _filePath;
    Transform _protect;
    Transform _unprotect;
};
