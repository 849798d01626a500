/*
 * Runs saveWorkbook against a fake file dialog and a fake clipboard, both installed afresh before
 * each test and removed after it. The dialog's saveAnswer or saveFails decides the course: a
 * writable path leads to a file and the status saved, no answer to cancelled, and a failing dialog
 * or an unwritable path to copied, with the suggested name on the clipboard. Files go to real
 * temporary folders, so the success case compares what is on disk.
 */
#include "support/await.h"
#include "support/fake_clipboard.h"
#include "support/test_registry.h"
#include "support_ui/fake_file_dialogs.h"
#include "ui/platform/workbook_save.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

class FailingClipboard : public FakeClipboard {
public:
    void setText(const QString&) override { throw std::runtime_error("clipboard busy"); }
};

} // namespace

class WorkbookSaveTest : public QObject {
    Q_OBJECT

    FakeFileDialogs* _dialogs = nullptr;
    // Ownership goes to the installed interface. These raw pointers only set answers and read
    // results, and must not be used once another instance has been installed.
    FakeClipboard* _clipboard = nullptr;

private slots:
    void init()
    {
        auto dialogs = std::make_unique<FakeFileDialogs>();
        // Taken before the move, which leaves the unique_ptr null.
        _dialogs = dialogs.get();
        FileDialogs::install(std::move(dialogs));
        auto clipboard = std::make_unique<FakeClipboard>();
        _clipboard = clipboard.get();
        Clipboard::install(std::move(clipboard));
    }
    void cleanup()
    {
        FileDialogs::install(nullptr);
        Clipboard::install(nullptr);
    }

    void theChosenPathEndsInXlsx_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "report"
                                      << "report.xlsx";
        QTest::newRow("upper case kept") << "Report.XLSX"
                                         << "Report.XLSX";
        // Only .xlsx counts as the extension, in upper case too; .xls is kept as part of the name
        // and gets .xlsx after it.
        QTest::newRow("xls") << "report.xls"
                             << "report.xls.xlsx";
    }
    void theChosenPathEndsInXlsx()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString target = dir.filePath(written);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'o')); // a longer file is replaced whole
        old.close();
        _dialogs->saveAnswer = dir.filePath(chosen);
        const WorkbookSaveResult result = awaitTask(saveWorkbook(QStringLiteral("故障維修紀錄_1.xlsx"), "PK-bytes"));
        QCOMPARE(result.status, QStringLiteral("saved"));
        QCOMPARE(result.path, std::optional<QString>(target));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Equal to these 8 bytes only if none of the 10000 old ones is left behind them.
        QCOMPARE(file.readAll(), QByteArray("PK-bytes"));
        QCOMPARE(_dialogs->calls.size(), 1);
        QCOMPARE(_dialogs->calls[0].titleOrSuggestedName, QStringLiteral("故障維修紀錄_1.xlsx"));
        QCOMPARE(_dialogs->calls[0].filterLabel, QString()); // no file-type filter
        QCOMPARE(_dialogs->calls[0].startFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(_clipboard->text, QString());
    }

    void cancelWritesNothing()
    {
        _dialogs->saveAnswer = std::nullopt;
        const WorkbookSaveResult result = awaitTask(saveWorkbook(QStringLiteral("a.xlsx"), "x"));
        QCOMPARE(result.status, QStringLiteral("cancelled"));
        QVERIFY(!result.path);
        QCOMPARE(_clipboard->text, QString());
    }

    void failuresPutTheNameOnTheClipboard()
    {
        QTemporaryDir dir;
        // The folder does not exist, so the dialog succeeds and the write fails. The clipboard
        // gets the suggested name, not the chosen path.
        _dialogs->saveAnswer = dir.filePath(QStringLiteral("no/such/folder/report"));
        WorkbookSaveResult result = awaitTask(saveWorkbook(QStringLiteral("故障維修紀錄_1.xlsx"), "x"));
        QCOMPARE(result.status, QStringLiteral("copied"));
        QVERIFY(!result.path);
        QCOMPARE(_clipboard->text, QStringLiteral("故障維修紀錄_1.xlsx"));

        _clipboard->text.clear();
        // Here the dialog itself fails, before there is a path, and the outcome is the same.
        _dialogs->saveFails = true;
        result = awaitTask(saveWorkbook(QStringLiteral("b.xlsx"), "x"));
        QCOMPARE(result.status, QStringLiteral("copied"));
        QCOMPARE(_clipboard->text, QStringLiteral("b.xlsx"));
    }

    void aFailingClipboardReachesTheCaller()
    {
        // Replaces the fake from init, so _clipboard is left alone in this test. With the fallback
        // failing as well, the exception passes through the awaited task to the caller.
        Clipboard::install(std::make_unique<FailingClipboard>());
        _dialogs->saveFails = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(saveWorkbook(QStringLiteral("b.xlsx"), "x")));
    }
};

TOVRA_TEST(WorkbookSaveTest)
#include "workbook_save_test.moc"
