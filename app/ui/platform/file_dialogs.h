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
    // A location to save under, the dialog opened in `startFolder` with the suggested name; none
    // when cancelled. An empty filter label sets no filter.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QString filterLabel, QString extension,
                                                         QString startFolder) = 0;
};

// Where a save dialog opens: the user's documents folder, never the program's working folder.
QString saveDialogFolder();

template <>
std::unique_ptr<FileDialogs> Seam<FileDialogs>::createDefault();
