#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/exception/complete_ask_ng_dialog.h"
#include "ui/exception/ng_reason_summary.h"
#include "ui/exception/ng_record_card.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The stand-in's NG screens as the office sees them, drawn for a person to look at.
struct NgStandIn : StandInScene {
    ExceptionApi api;

    explicit NgStandIn(QSize size)
        : StandInScene(size)
        , api(QStringLiteral("PHPSESSID=shots"), QStringLiteral("zh-TW"))
    {
        std::lock_guard lock(standIn.state().mutex);
        // The key is the value after PHPSESSID= in the api's cookie; the two have to agree for the
        // pages' requests to belong to this session.
        standIn.state().sessions["shots"] = "O001";
    }

    // Probe is named by the caller and Page is deduced from the pointer. A failed QVERIFY returns
    // from show() alone, so the calling slot still runs on after it.
    template <typename Probe, typename Page>
    void show(Page* page, const QString& fileName)
    {
        navigator.pushDetached(page);
        QVERIFY(QTest::qWaitFor([page] { return Probe::idle(page); }, 5000));
        QTest::qWait(100); // laid out for the picture
        saveScreenshot(navigator, fileName);
    }
};

} // namespace

class ExceptionScreensTest : public QObject {
    Q_OBJECT
private slots:
    void seededScreens()
    {
        NgStandIn scene(QSize(1280, 900));
        scene.show<ExceptionHomePageProbe>(new ExceptionHomePage(Session{.cookie = QStringLiteral("PHPSESSID=shots")}),
                                           "ng_home_1280x900.png");
        QVERIFY(!shownTexts(scene.navigator.topPage(), QStringLiteral("figureLine")).isEmpty());
        auto* list = new ExceptionListPage(scene.api, QString());
        scene.show<ExceptionListPageProbe>(list, "ng_list_all_1280x900.png");
        QVERIFY(shownNamed<NgRecordCard>(list, QString()).size() >= 8);
        scene.show<ExceptionDetailPageProbe>(new ExceptionDetailPage(scene.api, QStringLiteral("production"), 202),
                                             "ng_detail_corrected_1280x900.png");
        scene.show<ExceptionDetailPageProbe>(new ExceptionDetailPage(scene.api, QStringLiteral("setup"), 102),
                                             "ng_detail_setup_and_sample_runs_1280x900.png");
        scene.show<ExceptionDetailPageProbe>(new ExceptionDetailPage(scene.api, QStringLiteral("setup"), 103),
                                             "ng_detail_voided_1280x900.png");
        auto* options = new ExceptionOptionsPage(scene.api, QStringLiteral("admin_home"));
        scene.show<ExceptionOptionsPageProbe>(options, "ng_options_setup_1280x900.png");
        options->findChild<QTabBar*>()->setCurrentIndex(1);
        QTest::qWait(50); // laid out for the picture
        saveScreenshot(scene.navigator, QStringLiteral("ng_options_production_1280x900.png"));
    }

    void narrowListStacksItsFilters()
    {
        // At 600 pixels against 1280 elsewhere the page has to use its narrow form. The slot
        // itself checks that the page becomes idle; the arrangement is left to the picture.
        NgStandIn scene(QSize(600, 800));
        auto* list = new ExceptionListPage(scene.api, QStringLiteral("setup"));
        scene.show<ExceptionListPageProbe>(list, "ng_list_setup_600x800.png");
    }

    void aVoidAndACorrectionAgainstTheStandIn()
    {
        NgStandIn scene(QSize(1280, 900));
        auto* detail = new ExceptionDetailPage(scene.api, QStringLiteral("production"), 201);
        scene.show<ExceptionDetailPageProbe>(detail, "ng_detail_before_correction_1280x900.png");
        detail->findChild<QLineEdit*>(QStringLiteral("qtyField"))->setText(QStringLiteral("4"));
        detail->findChild<QLineEdit*>(QStringLiteral("noteField"))->setText(QStringLiteral("複檢"));
        detail->findChild<QPushButton*>(QStringLiteral("saveQtyButton"))->click();
        // The audit line gives the old and the new quantity, so this also fixes the starting
        // quantity of record 201 at 5 and its audit list at exactly one entry.
        QTRY_COMPARE(shownTexts(detail, QStringLiteral("auditTitle")), QStringList{QStringLiteral(u"5 → 4")});
        QVERIFY(QTest::qWaitFor([detail] { return ExceptionDetailPageProbe::idle(detail); }, 5000));
        saveScreenshot(scene.navigator, QStringLiteral("ng_detail_after_correction_1280x900.png"));

        shownNamed<QPushButton>(detail, QStringLiteral("voidButton")).first()->click();
        QVERIFY(QTest::qWaitFor([] { return shownConfirmDialog() != nullptr; }, 3000));
        saveScreenshot(*shownConfirmDialog(), QStringLiteral("ng_void_confirm.png"));
        QVERIFY(answerConfirmDialog(true));
        // The stand-in's void and the reload take longer than QTRY's 5 s on a loaded sanitizer run.
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(detail, QStringLiteral("voidedMark")).size(), 1, 15000);
        QVERIFY(QTest::qWaitFor([detail] { return ExceptionDetailPageProbe::idle(detail); }, 5000));
        QTest::qWait(100); // laid out for the picture
        saveScreenshot(scene.navigator, QStringLiteral("ng_detail_after_void_1280x900.png"));
    }

    void helperWidgets()
    {
        NgStandIn scene(QSize(480, 320));
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        // For stage 1 the readable quantities of 刮傷 are 2 and 3, while 毛邊 has the text x, which is
        // no number.
        const Json records = Json::parse(R"([{"stage_no":1,"option_name":"刮傷","quantity":2},
            {"stage_no":1,"option_name":"毛邊","quantity":"x"},{"stage_no":1,"option_name":"刮傷","quantity":3}])");
        layout->addWidget(new NgReasonSummary(std::vector<Json>(records.begin(), records.end()), 1));
        holder.resize(320, 160);
        holder.show();
        saveScreenshot(holder, QStringLiteral("ng_reason_summary.png"));

        // The coroutine runs as far as the open dialog and then hands control back, so the slot
        // can go on to find and picture it.
        auto ask = [](QWidget* context) -> QCoro::Task<void> { co_await showCompleteAskNgDialog(context); };
        auto task = ask(&scene.navigator);
        QDialog* dialog = nullptr;
        // The assignment in the condition is meant: it keeps the dialog for the lines below, and
        // the wait ends once the pointer is not null.
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = scene.navigator.findChild<QDialog*>(QStringLiteral("completeAskNgDialog"))); },
            3000));
        QTest::qWait(50); // laid out for the picture
        saveScreenshot(*dialog, QStringLiteral("ng_complete_ask_dialog.png"));
        dialog->reject();
    }
};

TOVRA_TEST(ExceptionScreensTest)
#include "exception_screens_test.moc"
