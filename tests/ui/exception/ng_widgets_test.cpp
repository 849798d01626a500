/*
 * Checks the NG helper widgets one at a time: the reason summary by its label texts, the question
 * dialog by the choice its coroutine hands back, and the filter fields by their measured places.
 * The dialog tests start the question as a task, act on the dialog while the task waits, and then
 * wait for the answer to be filled in. The screen texts are shared between tests, so they are
 * emptied before each one.
 */
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/exception/complete_ask_ng_dialog.h"
#include "ui/exception/ng_filter_fields.h"
#include "ui/exception/ng_reason_summary.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QCoroTask>

// Lets a test data column carry the choice. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(CompleteAskNgChoice)

namespace {

// Returns the label texts in the order findChildren() finds them, so the tests compare the order
// of the lines as well as their words. The summary lives on the stack; just the copied texts leave
// the function.
QStringList summaryLines(const char* records, std::optional<long long> stage)
{
    std::vector<Json> list;
    for (const Json& record : Json::parse(records)) {
        list.push_back(record);
    }
    NgReasonSummary summary(list, stage);
    QStringList lines;
    for (QLabel* label : summary.findChildren<QLabel*>()) {
        lines << label->text();
    }
    return lines;
}

// Searches the top-level windows, so the caller needs no pointer to the dialog's parent. The
// visibility check passes over a closed dialog that has not been deleted yet.
QDialog* shownAskDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("completeAskNgDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

} // namespace

class NgWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    // Without this, the Vietnamese texts that one test loads would still be there for the tests
    // that run after it.
    void init() { AppText::clear(); }

    void summaryShowsTotalAndReasonsInFirstMetOrder()
    {
        const QString ng = appText("prod_ng");
        // Stage 2 has 毛邊 1 + 2 = 3 and 刮傷 4, given as text but still counted, so the total is 7.
        // The 9 pieces of stage 3 stay out. 毛邊 comes first because it is met first, although 刮傷
        // has more pieces.
        QCOMPARE(summaryLines(R"([{"stage_no":2,"option_name":"毛邊","quantity":1},
            {"stage_no":2,"option_name":"刮傷","quantity":"4"},{"stage_no":3,"option_name":"崩牙","quantity":9},
            {"stage_no":2,"option_name":"毛邊","quantity":2}])",
                              2),
                 (QStringList{ng + QStringLiteral(u"：7"), appText("exc_ng_breakdown"), QStringLiteral(u"毛邊：3"),
                              QStringLiteral(u"刮傷：4")}));
    }

    void summaryOfNothingNamedIsTheZeroLine_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("no records") << QByteArray("[]");
        // Pieces without a reason name are left out of the total too: 4 under an empty name and 2
        // under none give 0, not 6.
        QTest::newRow("only empty names, pieces and all")
            << QByteArray(R"([{"stage_no":1,"option_name":"","quantity":4},{"stage_no":1,"quantity":2}])");
    }
    void summaryOfNothingNamedIsTheZeroLine()
    {
        QFETCH(QByteArray, records);
        QCOMPARE(summaryLines(records.constData(), std::nullopt),
                 QStringList{appText("prod_ng") + QStringLiteral(u"：0")});
    }

    void completeQuestionAnswers_data()
    {
        QTest::addColumn<QString>("button"); // empty: Escape
        QTest::addColumn<CompleteAskNgChoice>("choice");
        QTest::newRow("no NG") << "noNgButton" << CompleteAskNgChoice::noNg;
        QTest::newRow("has NG") << "hasNgButton" << CompleteAskNgChoice::hasNg;
        QTest::newRow("Escape") << "" << CompleteAskNgChoice::cancelled;
    }
    void completeQuestionAnswers()
    {
        QFETCH(QString, button);
        QFETCH(CompleteAskNgChoice, choice);
        QWidget screen;
        screen.resize(600, 400);
        screen.show();
        std::optional<CompleteAskNgChoice> answer;
        // The context and the result are parameters, not captures: a coroutine keeps its
        // parameters in its own frame, while captures would stay behind in the lambda object.
        auto ask = [](QWidget* context, std::optional<CompleteAskNgChoice>& out) -> QCoro::Task<void> {
            out = co_await showCompleteAskNgDialog(context);
        };
        auto task = ask(&screen, answer);
        QTRY_VERIFY(shownAskDialog());
        QDialog* dialog = shownAskDialog();
        if (button.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->findChild<QPushButton*>(button)->click();
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, choice);
    }

    // Asked before the screen's texts came, the question says them once they come.
    void completeQuestionAskedBeforeItsTextsSaysThemWhenTheyCome()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response texts = FakeServer::Response::json(
            R"({"status":"ok","translations":{"prod_ask_has_ng":"Lô này có NG không?","prod_ask_has_ng_hint":"Gợi ý",)"
            R"("prod_no_ng":"Không có NG","prod_has_ng":"Có NG"}})");
        // Holding the answer back makes sure that the dialog is built before its texts exist. The
        // wait for heldCount() to reach 1 shows that the request is already with the server.
        texts.held = true;
        server.on("POST", kLanguageApiPath, texts);
        const QStringList keys{QStringLiteral("prod_ask_has_ng"), QStringLiteral("prod_ask_has_ng_hint"),
                               QStringLiteral("prod_no_ng"), QStringLiteral("prod_has_ng")};
        auto load = AppText::load(QStringLiteral("vi"), keys);
        QTRY_COMPARE(server.heldCount(), 1);
        QWidget screen;
        screen.resize(1280, 720);
        screen.show();
        std::optional<CompleteAskNgChoice> answer;
        auto ask = [](QWidget* context, std::optional<CompleteAskNgChoice>& out) -> QCoro::Task<void> {
            out = co_await showCompleteAskNgDialog(context);
        };
        auto task = ask(&screen, answer);
        QTRY_VERIFY(shownAskDialog());
        QDialog* dialog = shownAskDialog();
        server.releaseHeld();
        // The load has to finish before the labels are read, since the new texts reach the open
        // dialog through it.
        QVERIFY(awaitTask(std::move(load)));
        QStringList shown;
        for (PlainTextLabel* text : dialog->findChildren<PlainTextLabel*>()) {
            shown << text->text();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("Lô này có NG không?"), QStringLiteral("Gợi ý")}));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("noNgButton"))->text(), QStringLiteral("Không có NG"));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->text(), QStringLiteral("Có NG"));
        dialog->reject();
        // The coroutine writes into the local answer through a reference, so the test waits for
        // that write before the variable goes out of scope.
        QTRY_VERIFY(answer.has_value());
    }

    // The question reads as a sentence a line, not a column of a few characters.
    void completeQuestionIsWideEnoughToRead()
    {
        QWidget screen;
        screen.resize(1280, 720);
        screen.show();
        std::optional<CompleteAskNgChoice> answer;
        auto ask = [](QWidget* context, std::optional<CompleteAskNgChoice>& out) -> QCoro::Task<void> {
            out = co_await showCompleteAskNgDialog(context);
        };
        auto task = ask(&screen, answer);
        QTRY_VERIFY(shownAskDialog());
        QDialog* dialog = shownAskDialog();
        // The width settles while events run, so this check is repeated until it holds; the label
        // widths are then compared once.
        QTRY_VERIFY(dialog->width() >= kDialogTextMinWidth);
        const QList<PlainTextLabel*> texts = dialog->findChildren<PlainTextLabel*>();
        QVERIFY(!texts.isEmpty());
        for (PlainTextLabel* text : texts) {
            QVERIFY2(text->width() >= kDialogTextMinWidth, qPrintable(text->text()));
        }
        saveScreenshotWithDialog(screen, *dialog, QStringLiteral("complete_ask_ng_dialog.png"));
        dialog->reject();
        QTRY_VERIFY(answer.has_value());
    }

    // The rows stand on both sides of the limit: at 700 the two fields share a line at 240 pixels
    // each, at 699 they stack and each takes the full 699.
    void filtersStandSideBySideFrom700_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("fieldWidth");
        QTest::newRow("700") << 700 << true << 240;
        QTest::newRow("1200") << 1200 << true << 240;
        QTest::newRow("699") << 699 << false << 699;
        QTest::newRow("narrow") << 320 << false << 320;
    }
    void filtersStandSideBySideFrom700()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(int, fieldWidth);
        NgFilterFields fields;
        fields.resize(width, 200);
        fields.show();
        QTRY_COMPARE(fields.sideBySide(), sideBySide);
        QTRY_COMPARE(fields.drawing()->width(), fieldWidth);
        QCOMPARE(fields.person()->width(), fieldWidth);
        // Equal y positions mean the same line. This compares the real placement with the flag, so
        // sideBySide() alone cannot make the test pass.
        QTRY_COMPARE(fields.drawing()->y() == fields.person()->y(), sideBySide);
    }
};

TOVRA_TEST(NgWidgetsTest)
#include "ng_widgets_test.moc"
