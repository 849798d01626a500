#pragma once

#include "core/base/seam.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <memory>
#include <optional>

// The system file dialogs, opened without a nested event loop.
class FileDialogs : public Seam<FileDialogs> {
public:
    virtual ~FileDialogs() = default;
    // One existing file whose extension is one of `extensions` (without dots); none when cancelled.
    // The dialog opens in `startFolder` when one is given (the user's pictures for a photo).
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QString filterLabel, QStringList extensions,
                                                         QString startFolder = {}) = 0;
    // A location to save under; none when cancelled. An empty filter label sets no filter.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QString filterLabel,
                                                         QString extension) = 0;
};

template <>
std::unique_ptr<FileDialogs> Seam<FileDialogs>::createDefault();
