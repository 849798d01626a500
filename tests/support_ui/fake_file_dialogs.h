#pragma once

#include "ui/platform/file_dialogs.h"

#include <QList>

#include <functional>
#include <stdexcept>

// Answers file dialogs as scripted and records what was asked.
class FakeFileDialogs : public FileDialogs {
public:
    struct Call {
        QString kind; // "open" or "save"
        QString titleOrSuggestedName;
        QString filterLabel;
        QStringList extensions;
        QString startFolder;
    };

    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    bool saveFails = false;             // the save dialog cannot be shown
    std::function<void()> beforeAnswer; // runs while the save dialog is open, e.g. to leave the screen
    QList<Call> calls;

    QCoro::Task<std::optional<QString>> openFile(QString title, QString filterLabel, QStringList extensions,
                                                 QString startFolder) override
    {
        calls.append({QStringLiteral("open"), title, filterLabel, extensions, startFolder});
        co_return openAnswer;
    }

    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QString filterLabel, QString extension,
                                                 QString startFolder) override
    {
        calls.append({QStringLiteral("save"), suggestedName, filterLabel, {extension}, startFolder});
        if (saveFails) {
            throw std::runtime_error("no save dialog");
        }
        if (beforeAnswer) {
            beforeAnswer();
        }
        co_return saveAnswer;
    }
};
