/*
 * Starts each dialog through FileDialogs, then plays the user against the real QFileDialog.
 * openFile and saveFile return a task at once; the test waits for a visible dialog among the
 * top-level windows, inspects it, answers or destroys it, and awaits the task last. Awaiting
 * earlier would leave no code to answer the dialog. An accepted dialog yields the chosen path, and
 * one rejected or destroyed yields nullopt.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "ui/platform/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Searches by type because the callers hold only a task, not the widget. Hidden dialogs are passed
// over, as a closed one can stay among the top-level widgets until it is deleted. Null means none
// is showing yet, which the tests poll on.
QFileDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so nothing installed earlier carries over. The tests go straight on
    // to instance(), so installing null has to leave working dialogs behind.
    void init() { FileDialogs::install(nullptr); }

    void openFiltersByTypeAndReturnsTheChosenFile()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("fault.png"));
        QFile file(photo);
        // An empty file will do: the ExistingFile mode accepts only a name that is on disk, and
        // nothing reads the content.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        auto task = FileDialogs::instance().openFile(QStringLiteral("選擇照片"), QStringLiteral("Images"),
                                                     {QStringLiteral("jpg"), QStringLiteral("png")});
        QTRY_VERIFY(openDialog());
        QFileDialog* dialog = openDialog();
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.jpg *.png)")});
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->selectFile(photo);
        // Queued, as a click arrives: the answer is read after the dialog has closed.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        QCOMPARE(awaitTask(std::move(task)), std::optional<QString>(photo));
    }

    void openStartsInTheGivenFolder()
    {
        QTemporaryDir pictures;
        auto task = FileDialogs::instance().openFile(QStringLiteral("x"), QStringLiteral("Images"),
                                                     {QStringLiteral("png")}, pictures.path());
        QTRY_VERIFY(openDialog());
        // Both sides are resolved to canonical paths, so a temporary folder reached through a
        // symbolic link still compares equal.
        QCOMPARE(QFileInfo(openDialog()->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(pictures.path()).canonicalFilePath());
        openDialog()->reject();
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
    }

    void cancelledDialogGivesNothing()
    {
        auto task =
            FileDialogs::instance().openFile(QStringLiteral("x"), QStringLiteral("Images"), {QStringLiteral("png")});
        QTRY_VERIFY(openDialog());
        openDialog()->reject();
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
    }

    // Neither accept nor reject is called here, so the task can end only by noticing that the
    // dialog is gone. Without that the caller would wait on an answer that cannot come.
    void dialogDestroyedWithoutAnswerGivesNothing()
    {
        auto task =
            FileDialogs::instance().openFile(QStringLiteral("x"), QStringLiteral("Images"), {QStringLiteral("png")});
        QTRY_VERIFY(openDialog());
        // Its window went away before the user chose anything.
        delete openDialog();
        QCOMPARE(awaitTask(std::move(task), 2000), std::nullopt);
    }

    void saveSuggestsTheNameInTheGivenFolderAndReturnsTheLocation()
    {
        QTemporaryDir dir;
        // A second folder keeps the suggestion apart from the answer: the dialog starts in this
        // one and the user saves in the other, so returning the suggested path would fail the last
        // check.
        QTemporaryDir documents;
        auto task = FileDialogs::instance().saveFile(QStringLiteral("故障維修紀錄_LATHE_01.xlsx"),
                                                     QStringLiteral("Excel"), QStringLiteral("xlsx"), documents.path());
        QTRY_VERIFY(openDialog());
        QFileDialog* dialog = openDialog();
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
        QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(documents.path()).canonicalFilePath());
        QCOMPARE(dialog->selectedFiles().size(), 1);
        const QFileInfo suggested(dialog->selectedFiles().constFirst());
        QCOMPARE(suggested.fileName(), QStringLiteral("故障維修紀錄_LATHE_01.xlsx"));
        QCOMPARE(QFileInfo(suggested.absolutePath()).canonicalFilePath(),
                 QFileInfo(documents.path()).canonicalFilePath());
        const QString target = dir.filePath(QStringLiteral("handbook.xlsx"));
        // The target does not exist yet, so no question about overwriting holds up the accept.
        dialog->selectFile(target);
        // Queued, as a click arrives: the answer is read after the dialog has closed.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        QCOMPARE(awaitTask(std::move(task)), std::optional<QString>(target));
    }

    void saveDialogsOpenInTheDocumentsFolder()
    {
        QCOMPARE(saveDialogFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The working directory is where a QFileDialog starts when it is given no folder, so this
        // tells a real choice of folder from that fallback.
        QVERIFY(saveDialogFolder() != QDir::currentPath());
    }

    void saveWithoutFilterLabelSetsNoFilter()
    {
        auto task = FileDialogs::instance().saveFile(QStringLiteral("report.xlsx"), {}, {}, saveDialogFolder());
        QTRY_VERIFY(openDialog());
        // The suggested name ends in xlsx, so a filter derived from it would show up here. The
        // list is not required to be empty, because QFileDialog has a catch-all filter of its own
        // by default.
        QVERIFY(!openDialog()->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("xlsx")));
        openDialog()->reject();
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
    }
};

TOVRA_TEST(FileDialogsTest)
#include "file_dialogs_test.moc"
