/*
 * Implements the open and save dialogs with Qt's file dialog. Both methods configure a dialog and
 * pass it to one shared coroutine, which awaits the answer and returns the first selected path or
 * none. The implementation class is private to this file and is reached through the default
 * factory at the end.
 */
#include "ui/platform/file_dialogs.h"

#include "ui/toolkit/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Builds Qt's filter syntax: label "images" with jpg and png gives "images (*.jpg *.png)".
QString filterText(const QString& label, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

// A dialog destroyed without an answer (its window closed) counts as cancelled.
QCoro::Task<std::optional<QString>> runDialog(QFileDialog* dialog)
{
    QPointer<QFileDialog> guard(dialog);
    const int result = co_await awaitDialog(dialog);
    // The guard is tested first, because the dialog may be gone after the wait and must not be
    // asked for its files then.
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        co_return std::nullopt;
    }
    co_return dialog->selectedFiles().constFirst();
}

class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QString title, QString filterLabel, QStringList extensions,
                                                 QString startFolder) override
    {
        auto* dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilter(filterText(filterLabel, extensions));
        co_return co_await runDialog(dialog);
    }

    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QString filterLabel, QString extension,
                                                 QString startFolder) override
    {
        auto* dialog = new QFileDialog(QApplication::activeWindow(), {}, startFolder);
        // Accepts a name that does not exist yet, which the existing-file mode of the open dialog
        // would refuse.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // With an empty label the extension goes unused as well.
        if (!filterLabel.isEmpty()) {
            dialog->setNameFilter(filterText(filterLabel, {extension}));
        }
        dialog->selectFile(suggestedName);
        co_return co_await runDialog(dialog);
    }
};

} // namespace

QString saveDialogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

template <>
std::unique_ptr<FileDialogs> Seam<FileDialogs>::createDefault()
{
    return std::make_unique<QtFileDialogs>();
}
