#include "core/exception/exception_api.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record.h"
#include "core/exception/order_ng_ledger.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "support/api_paths.h"
#include "support/ng_gate.h"
#include "support/relayed_answers.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/jobs/edit_batch_dialog.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_run_scene.h"
#include "ui/setup/setup_page_support.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>

#include <chrono>

namespace {

// The run screens that follow a work order and send what depends on its NG.
enum class GateScreen { productionRun, setupStage, setupSample };

// How the user leaves the run screen after the lost entry, and so how the order is reopened: back
// (production: to the job page, whose stage card reopens the run from the job page's data; setup:
// to the home, which looks the order up), to the module's home, signed out and in again, or the
// client started again (new client objects, the station's stored state read anew).
enum class GateLeave { back, home, signOut, restart };

const QString kGateEntry = QStringLiteral("刮傷 3 PCS");

// The requests that carry or book NG: the registrations and their changes, and the completions,
// which close a run with the NG it holds.
bool gateNgDependent(const FakeServer::Request& request)
{
    static const QStringList actions{
        QStringLiteral("add_ng"),          QStringLiteral("void_ng"),        QStringLiteral("update_ng"),
        QStringLiteral("update_quantity"), QStringLiteral("complete_run"),   QStringLiteral("complete_setup"),
        QStringLiteral("complete_sample"), QStringLiteral("complete_batch"), QStringLiteral("edit_batch")};
    return actions.contains(actionOf(request));
}

// A top-level or child dialog the user sees now.
QDialog* gateShownDialog()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Answers the off-line finish's question "has NG" and the NG count asked then with `typed`.
void answerOffLineNgCount(const QString& typed)
{
    QTRY_VERIFY(gateShownDialog());
    clickIn(shownDialog("completeAskNgDialog"), "hasNgButton");
    QTRY_VERIFY(shownDialog("ngCountDialog"));
    shownDialog("ngCountDialog")->findChild<QLineEdit*>(QStringLiteral("ngCountField"))->setText(typed);
    clickIn(shownDialog("ngCountDialog"), "confirmButton");
}

// The edit button of the first batch of the work order's off-line step (2079), its card opened.
void findBatchEditButton(QWidget* page, QPushButton** edit)
{
    JobDetailProcessCard* card = nullptr;
    QTRY_VERIFY([&] {
        for (auto* each : page->findChildren<JobDetailProcessCard*>()) {
            if (!each->isHidden() && each->values().processId == 2079) {
                card = each;
            }
        }
        return card != nullptr;
    }());
    if (!card->isOpen()) {
        card->toggle();
    }
    QTRY_VERIFY((*edit = card->findChild<QPushButton*>(QStringLiteral("editBatchButton"))) && (*edit)->isVisible());
}

// Presses a batch's edit and sends it with the NG count `typed`.
void correctBatchNg(QPushButton* edit, const QString& typed)
{
    edit->click();
    QTRY_VERIFY(shownDialog("editBatchDialog"));
    auto* dialog = static_cast<EditBatchDialog*>(shownDialog("editBatchDialog"));
    dialog->ngField()->setText(typed);
    clickIn(dialog, "confirmButton");
}

// Whether the widget lies in the bar or the footer: they leave the screen, and send nothing.
bool gateNavigates(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const AppNavBar*>(up) || qobject_cast<const ModuleNavigationFooter*>(up)) {
            return true;
        }
    }
    return false;
}

// Every button the screen shows, but the bar's and the footer's.
QList<QPushButton*> gateButtons(QWidget* page)
{
    QList<QPushButton*> out;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (shownInPage(button, page) && !gateNavigates(button)) {
            out.append(button);
        }
    }
    return out;
}

// Where each shown button of the screen lies in its scrolling column, by name.
QMap<QString, QRect> gateButtonPlaces(QWidget* page)
{
    QMap<QString, QRect> places;
    for (QPushButton* button : gateButtons(page)) {
        auto* area = page->findChild<QScrollArea*>();
        places.insert(button->objectName(), QRect(button->mapTo(area->widget(), QPoint(0, 0)), button->size()));
    }
    return places;
}

// The demo admin on one run screen, its requests passed on to the stand-in by a relay that loses
// answers or fails the network as `rules` say.
struct GateScene : StandInScene {
    RelayRules rules;
    FakeServer relay;
    ScopedServerUrl relayUrl{relay.baseUrl()};
    Session admin;
    const GateScreen screen;
    QWidget* home = nullptr;
    QPointer<QWidget> page;

    explicit GateScene(GateScreen which)
        : StandInScene(QSize(1280, 1000))
        , screen(which)
    {
        // The refreshes are the test's to send: a periodic one would settle what the test means a
        // press to settle.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        SetupRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        relayAnswers(relay, port, rules);
        admin = signIn();
        setAppNavigator(&navigator);
        page = screen == GateScreen::productionRun ? openProductionRun() : openSetupRun();
        if (page) {
            (void)QTest::qWaitFor([this] { return buttonOf(page, "completeButton")->isEnabled(); }, 5000);
        }
    }
    ~GateScene()
    {
        setAppNavigator(nullptr);
        ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod);
        SetupRunPage::setRefreshPeriodForTests(SetupRunPage::kRefreshPeriod);
    }

    // The session the screens are opened with, signed in at the stand-in itself: the sign-in is
    // the test's step, not the client's, and the relay may still be closing the connections the
    // client had open while its network failed.
    Session signIn() const
    {
        const ScopedServerUrl direct(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        return standInSession("A001", "admin123");
    }

    QString controlNo() const
    {
        switch (screen) {
        case GateScreen::productionRun:
            return QStringLiteral("JC20261105-033");
        case GateScreen::setupStage:
            return QStringLiteral("JC20261105-014");
        case GateScreen::setupSample:
            break;
        }
        return QStringLiteral("JC20261107-043");
    }

    // JC20261105-033's stage 1 run, opened from the production home.
    QWidget* openProductionRun()
    {
        auto* production = new ProductionHomePage(admin);
        home = production;
        navigator.pushDetached(production, QStringLiteral("production_home"));
        (void)QTest::qWaitFor([production] { return ProductionHomePageProbe::idle(production); }, 5000);
        ProductionHomePageProbe::field(production)->setText(controlNo());
        buttonOf(production, "queryButton")->click();
        auto* job = waitForTop<ProductionJobPage>();
        if (!job) {
            return nullptr;
        }
        (void)QTest::qWaitFor([job] { return !shownNamed(job, QStringLiteral("stageCard")).isEmpty(); }, 5000);
        QTest::mouseClick(shownNamed(job, QStringLiteral("stageCard")).value(0), Qt::LeftButton);
        auto* run = waitForTop<ProductionRunPage>();
        if (run) {
            // The texts and the fault state arrive after the screen shows.
            (void)QTest::qWaitFor([run] { return !labelOf(run, "statusLine").isEmpty(); }, 5000);
        }
        return run;
    }

    // The order's setup stage or sample screen, opened from the setup home.
    QWidget* openSetupRun()
    {
        auto* setup = new SetupHomePage(admin);
        home = setup;
        navigator.pushDetached(setup, QStringLiteral("setup_home"));
        (void)QTest::qWaitFor([setup] { return SetupHomePageProbe::idle(setup); }, 5000);
        SetupHomePageProbe::field(setup)->setText(controlNo());
        buttonOf(setup, "queryButton")->click();
        if (screen == GateScreen::setupStage) {
            return waitForTop<SetupStagePage>();
        }
        return waitForTop<SetupSamplePage>();
    }

    template <typename Page>
    Page* waitForTop()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        return qobject_cast<Page*>(navigator.topPage());
    }

    bool busy() const
    {
        if (auto* offline = qobject_cast<OfflineWorkPage*>(page)) {
            return OfflineWorkPageProbe(offline).busy() || OfflineWorkPageProbe(offline).loading();
        }
        if (auto* detail = qobject_cast<ExceptionDetailPage*>(page)) {
            return ExceptionDetailPageProbe::busy(detail) || !ExceptionDetailPageProbe::idle(detail);
        }
        if (auto* run = qobject_cast<ProductionRunPage*>(page)) {
            return ProductionRunPageProbe::busy(run);
        }
        if (auto* stage = qobject_cast<SetupStagePage*>(page)) {
            return SetupStagePageProbe::busy(stage);
        }
        return SetupSamplePageProbe::busy(qobject_cast<SetupSamplePage*>(page));
    }

    // The screen's refresh, now; the flag is set once its answer was dealt with.
    std::shared_ptr<bool> refresh()
    {
        if (auto* run = qobject_cast<ProductionRunPage*>(page)) {
            return ProductionRunPageProbe::refresh(run);
        }
        if (auto* stage = qobject_cast<SetupStagePage*>(page)) {
            return SetupStagePageProbe::refresh(stage);
        }
        return SetupSamplePageProbe::refresh(qobject_cast<SetupSamplePage*>(page));
    }

    QList<FakeServer::Request> sent(const char* action) const
    {
        return requestsFor(relay, screen == GateScreen::productionRun ? kProductionPath : kSetupPath, action);
    }
    qsizetype ngDependentSent() const
    {
        const QList<FakeServer::Request>& all = relay.requests();
        return std::count_if(all.begin(), all.end(), gateNgDependent);
    }

    // The NG screen on top, once its reasons show.
    NgEntryPage* ngScreen()
    {
        auto* ng = waitForTop<NgEntryPage>();
        if (ng) {
            (void)QTest::qWaitFor([ng] { return !shownNamed(ng, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        }
        return ng;
    }

    // The completion asks whether the run has NG: yes.
    void answerHasNg()
    {
        QDialog* question = shownDialog("completeAskNgDialog");
        QVERIFY(question);
        clickIn(question, "hasNgButton");
    }

    // The NG screen as the user first reaches it: the sample's NG button, else the completion.
    NgEntryPage* openNgScreen()
    {
        if (screen == GateScreen::setupSample) {
            buttonOf(page, "ngButton")->click();
        } else {
            buttonOf(page, "completeButton")->click();
            answerHasNg();
        }
        return ngScreen();
    }

    // Registers 3 pieces of 刮傷 on the NG screen.
    static void registerScratched(NgEntryPage* ng)
    {
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == QStringLiteral("刮傷")) {
                row->click();
            }
        }
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(QStringLiteral("3"));
        buttonOf(ng, "confirmButton")->click();
    }

    // The order's NG records the stand-in holds, read past the relay's rules.
    std::vector<Json> records() const
    {
        const QString order = controlNo();
        if (screen == GateScreen::productionRun) {
            return awaitTask(ProductionApi(admin.cookie, admin.language).lookup(order)).ngRecords;
        }
        return awaitTask(SetupApi(admin.cookie, admin.language).lookup(order)).ngRecords;
    }

    // The records the stand-in holds now that were not among `before`, as "reason quantity".
    QStringList addedSince(const std::vector<long long>& before) const
    {
        QStringList added;
        for (const Json& record : records()) {
            if (std::find(before.begin(), before.end(), jsonInt(record, "id")) == before.end()) {
                added << jsonText(record, "option_name") + QLatin1Char(' ') + jsonText(record, "quantity");
            }
        }
        return added;
    }

    // A registration of 刮傷 3 whose answer is lost; the network fails as it reaches the server
    // (`reached`) or before, and stays down. The NG screen's read fails, and so does the screen's
    // own when the user goes back to it.
    void loseRegistration(bool reached)
    {
        QPointer<NgEntryPage> ng = openNgScreen();
        QVERIFY(ng);
        if (reached) {
            rules.lose = [this](const FakeServer::Request& request) {
                const bool registration = actionOf(request) == QLatin1String("add_ng");
                rules.networkDown = rules.networkDown || registration;
                return registration;
            };
        } else {
            rules.networkDown = true;
        }
        registerScratched(ng);
        QTRY_COMPARE(sent("add_ng").size(), 1);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QTRY_COMPARE(snack(), appText("system_connection_failed"));
        snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(navigator.topPage(), page.data());
        QTRY_VERIFY(!busy());
        QTRY_COMPARE(snack(), appText("system_connection_failed"));
    }

    // A discharge step after the order's lathe, with a batch of 20 running: the off-line screen
    // of area 2 finishes it.
    // `finished`: the batch was finished with no NG, so that the work order's detail can correct it.
    void addOffLineBatch(bool finished = false)
    {
        Json batch{{"id", 7990},
                   {"job_process_id", 2079},
                   {"batch_no", "1"},
                   {"status_code", "進行中"},
                   {"status", "進行中"},
                   {"planned_qty", 20},
                   {"ng_qty", nullptr},
                   {"good_qty", nullptr},
                   {"started_at", "2026-11-05 08:00:00"},
                   {"started_by", "陳志明"},
                   {"completed_at", nullptr},
                   {"completed_by", nullptr}};
        if (finished) {
            batch.update(Json{{"status_code", "已完成"},
                              {"status", "已完成"},
                              {"ng_qty", 0},
                              {"good_qty", 20},
                              {"completed_at", "2026-11-05 09:00:00"},
                              {"completed_by", "陳志明"}});
        }
        std::lock_guard lock(standIn.state().mutex);
        standIn.state().jobs[controlNo().toStdString()]["processes"].push_back(Json{{"id", 2079},
                                                                                    {"process_order", 3},
                                                                                    {"process_name", "放電加工"},
                                                                                    {"process_code", "A40"},
                                                                                    {"process_label", ""},
                                                                                    {"status_code", "進行中"},
                                                                                    {"status", "進行中"},
                                                                                    {"processed_qty", 0},
                                                                                    {"ng_qty", 0},
                                                                                    {"setup_ng_qty", 0},
                                                                                    {"good_qty", 0},
                                                                                    {"has_active_batch", !finished},
                                                                                    {"default_vendor", ""},
                                                                                    {"batches", Json::array({batch})}});
    }

    // The batches the stand-in holds finished on the discharge step.
    qsizetype finishedBatches()
    {
        std::lock_guard lock(standIn.state().mutex);
        const Json& processes = standIn.state().jobs[controlNo().toStdString()]["processes"];
        qsizetype finished = 0;
        for (const Json& process : processes) {
            for (const Json& batch : process.value("batches", Json::array())) {
                finished += batch.value("status_code", "") == "已完成" && batch.value("id", 0) == 7990 ? 1 : 0;
            }
        }
        return finished;
    }

    // The NG the stand-in holds for the discharge step's batch.
    long long offLineBatchNg()
    {
        std::lock_guard lock(standIn.state().mutex);
        for (const Json& process : standIn.state().jobs[controlNo().toStdString()]["processes"]) {
            for (const Json& batch : process.value("batches", Json::array())) {
                if (batch.value("id", 0) == 7990) {
                    return batch.value("ng_qty", Json(0)).is_number() ? batch.value("ng_qty", 0LL) : 0;
                }
            }
        }
        return -1;
    }

    // A screen that follows no run, pushed over the home.
    void push(QWidget* screen)
    {
        navigator.pushDetached(screen, QStringLiteral("gate_screen"));
        page = screen;
    }

    // Leaves the run screen as `how` says, while the network still fails.
    void leave(GateLeave how)
    {
        QVERIFY(page);
        switch (how) {
        case GateLeave::back:
            fireAndForget(safeBack(page));
            QTRY_VERIFY(navigator.topPage() != page.data());
            break;
        case GateLeave::home:
            navigator.popUntil([this](const Navigator::RouteInfo& route) { return route.page == home; });
            break;
        case GateLeave::signOut:
        case GateLeave::restart:
            navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
            home = nullptr;
            if (how == GateLeave::restart) {
                OrderNgLedger::instance().restartForTests();
            }
            break;
        }
        QTRY_VERIFY(!page);
    }

    // Opens the order's run screen again after `how`, the network back: from the job page's stage
    // card, from the module's home, or signed in anew from a new home.
    void reopen(GateLeave how)
    {
        if (how == GateLeave::signOut || how == GateLeave::restart) {
            admin = signIn();
            page = screen == GateScreen::productionRun ? openProductionRun() : openSetupRun();
            return;
        }
        if (screen != GateScreen::productionRun) {
            QTRY_COMPARE(navigator.topPage(), home);
            auto* setup = qobject_cast<SetupHomePage*>(home);
            (void)QTest::qWaitFor([setup] { return SetupHomePageProbe::idle(setup); }, 5000);
            SetupHomePageProbe::field(setup)->setText(controlNo());
            buttonOf(setup, "queryButton")->click();
            page = screen == GateScreen::setupStage ? static_cast<QWidget*>(waitForTop<SetupStagePage>())
                                                    : static_cast<QWidget*>(waitForTop<SetupSamplePage>());
            return;
        }
        if (how == GateLeave::home) {
            QTRY_COMPARE(navigator.topPage(), home);
            auto* production = qobject_cast<ProductionHomePage*>(home);
            (void)QTest::qWaitFor([production] { return ProductionHomePageProbe::idle(production); }, 5000);
            ProductionHomePageProbe::field(production)->setText(controlNo());
            buttonOf(production, "queryButton")->click();
        }
        auto* job = waitForTop<ProductionJobPage>();
        QVERIFY(job);
        (void)QTest::qWaitFor([job] { return !shownNamed(job, QStringLiteral("stageCard")).isEmpty(); }, 5000);
        QTest::mouseClick(shownNamed(job, QStringLiteral("stageCard")).value(0), Qt::LeftButton);
        page = waitForTop<ProductionRunPage>();
    }

    // Presses every button the screen shows while the entry's outcome is unknown and every read
    // fails: none may send what depends on the NG, open the NG screen or ask the completion's
    // question. A dialog another button asks is answered no.
    void pressEveryButton()
    {
        const qsizetype dependent = ngDependentSent();
        // By name: a screen that redraws its buttons (the NG record's void) shows a new one.
        QStringList names;
        for (QPushButton* button : gateButtons(page)) {
            names.append(button->objectName());
        }
        QVERIFY(!names.isEmpty());
        for (qsizetype at = 0; at < names.size(); ++at) {
            const QList<QPushButton*> named =
                page ? shownNamed<QPushButton>(page, names.at(at)) : QList<QPushButton*>();
            // The same name's n-th shown button, as the n-th of the screen's list.
            const qsizetype nth = std::count(names.begin(), names.begin() + at, names.at(at));
            QPushButton* button = named.value(nth);
            if (!page || !button || !button->isVisible() || !button->isEnabled()) {
                continue;
            }
            const QString name = button->objectName();
            const qsizetype before = relay.requests().size();
            snacks.clear();
            button->click();
            // It asked something, left the screen, sent what it may not, or sent a request and said
            // how it ended.
            QTRY_VERIFY2(gateShownDialog() || navigator.topPage() != page.data() || ngDependentSent() != dependent
                             || (relay.requests().size() > before && !busy() && !snacks.all().isEmpty()),
                         qPrintable(name));
            QVERIFY2(navigator.topPage() == page.data(), qPrintable(name + QStringLiteral(" left the screen")));
            const QDialog* asked = gateShownDialog();
            QVERIFY2(!asked || asked->objectName() != QLatin1String("completeAskNgDialog"),
                     qPrintable(name + QStringLiteral(" asked the completion's question")));
            if (QDialog* dialog = gateShownDialog()) {
                dialog->reject();
            }
            QTRY_VERIFY(!gateShownDialog());
            QTRY_VERIFY(!busy());
            // A send the press started on the side has reached the relay once its answer is in.
            QTRY_COMPARE(requestsInFlight(), 0);
            QVERIFY2(ngDependentSent() == dependent, qPrintable(name + QStringLiteral(" sent what depends on the NG")));
        }
        pressEveryOtherControl();
    }

    // Every other clickable widget the screen shows (tool buttons, check boxes, radio buttons, a
    // button of any kind a screen may add) and Return in every field: none may send what depends
    // on the NG, open the NG screen or ask the completion's question. A dialog it asks is answered no.
    void pressEveryOtherControl()
    {
        const qsizetype dependent = ngDependentSent();
        QList<QWidget*> controls;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (!qobject_cast<QPushButton*>(button) && shownInPage(button, page) && !gateNavigates(button)) {
                controls.append(button);
            }
        }
        for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
            if (shownInPage(field, page) && !gateNavigates(field)) {
                controls.append(field);
            }
        }
        for (QWidget* control : controls) {
            if (!page || !control->isVisible() || !control->isEnabled()) {
                continue;
            }
            const QString name = control->objectName() + QLatin1Char(' ') + control->metaObject()->className();
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                button->click();
            } else {
                control->setFocus();
                QTest::keyClick(control, Qt::Key_Return);
            }
            QTRY_VERIFY(!busy());
            QTRY_COMPARE(requestsInFlight(), 0);
            QVERIFY2(navigator.topPage() == page.data(), qPrintable(name + QStringLiteral(" left the screen")));
            const QDialog* asked = gateShownDialog();
            QVERIFY2(!asked || asked->objectName() != QLatin1String("completeAskNgDialog"),
                     qPrintable(name + QStringLiteral(" asked the completion's question")));
            if (QDialog* dialog = gateShownDialog()) {
                dialog->reject();
            }
            QTRY_VERIFY(!gateShownDialog());
            QVERIFY2(ngDependentSent() == dependent, qPrintable(name + QStringLiteral(" sent what depends on the NG")));
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(GateScreen)
Q_DECLARE_METATYPE(GateLeave)

namespace {

// One row for each run screen.
void addScreenRows()
{
    QTest::addColumn<GateScreen>("screen");
    QTest::newRow("production run") << GateScreen::productionRun;
    QTest::newRow("setup stage") << GateScreen::setupStage;
    QTest::newRow("sample") << GateScreen::setupSample;
}

// Every run screen left every way; with `outcomes`, each once with the entry recorded and once
// not received.
void addScreenAndLeaveRows(bool outcomes)
{
    QTest::addColumn<GateScreen>("screen");
    QTest::addColumn<GateLeave>("leave");
    if (outcomes) {
        QTest::addColumn<bool>("reached");
    }
    const std::pair<const char*, GateScreen> screens[] = {{"production run", GateScreen::productionRun},
                                                          {"setup stage", GateScreen::setupStage},
                                                          {"sample", GateScreen::setupSample}};
    const std::pair<const char*, GateLeave> leaves[] = {{"back", GateLeave::back},
                                                        {"home", GateLeave::home},
                                                        {"sign-out", GateLeave::signOut},
                                                        {"restart", GateLeave::restart}};
    for (const auto& [screenName, screen] : screens) {
        for (const auto& [leaveName, leave] : leaves) {
            if (!outcomes) {
                QTest::addRow("%s, %s", screenName, leaveName) << screen << leave;
                continue;
            }
            for (const bool reached : {true, false}) {
                QTest::addRow("%s, %s, %s", screenName, leaveName, reached ? "recorded" : "not received")
                    << screen << leave << reached;
            }
        }
    }
}

} // namespace

// An NG registration whose answer is lost, on each screen that follows a run, while every read
// fails and then the network comes back: nothing that depends on the NG leaves before a read sent
// after the registration succeeded; that read names the entry; the order ends with it booked once.
class LostNgGateEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void everySendWaitsForAReadAfterTheLostEntry_data()
    {
        QTest::addColumn<GateScreen>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("reached");
        for (const bool reached : {true, false}) {
            const char* outcome = reached ? "recorded" : "not received";
            const auto row = [&](const char* name, GateScreen screen, const char* button) {
                QTest::addRow("%s, %s", name, outcome) << screen << QString::fromLatin1(button) << reached;
            };
            row("production run: completion", GateScreen::productionRun, "completeButton");
            row("setup stage: completion", GateScreen::setupStage, "completeButton");
            row("sample: completion", GateScreen::setupSample, "completeButton");
            row("sample: NG screen", GateScreen::setupSample, "ngButton");
        }
    }

    void everySendWaitsForAReadAfterTheLostEntry()
    {
        QFETCH(GateScreen, screen);
        QFETCH(QString, button);
        QFETCH(bool, reached);
        GateScene scene(screen);
        QVERIFY(scene.page);
        const std::vector<long long> before = ngRecordIds(scene.records());
        scene.loseRegistration(reached);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.pressEveryButton();
        if (QTest::currentTestFailed()) {
            return;
        }

        // The network back, the user presses the send: a read goes first, and names the entry.
        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        const QString named = ngEntrySettledText(reached, kGateEntry);
        scene.snacks.clear();
        buttonOf(scene.page, button.toLatin1().constData())->click();
        QTRY_VERIFY(scene.snacks.all().contains(named));
        const bool sample = screen == GateScreen::setupSample;
        if (button == QLatin1String("completeButton") && !sample) {
            QCOMPARE(labelOf(scene.page, "outcomeLine"), named);
            scene.answerHasNg();
        }
        if (sample && button == QLatin1String("completeButton")) {
            // The sample closes on the next press: the user reads first what the server holds.
            QTRY_VERIFY(!scene.busy());
            QCOMPARE(labelOf(scene.page, "outcomeLine"), named);
            QVERIFY(scene.sent("complete_sample").isEmpty());
            if (!reached) {
                buttonOf(scene.page, "ngButton")->click();
            }
        }
        if (!sample || button == QLatin1String("ngButton") || !reached) {
            // The NG screen: what was recorded shows there; else the user enters it again.
            QPointer<NgEntryPage> ng = scene.ngScreen();
            QVERIFY(ng);
            if (reached) {
                QTRY_VERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).contains(kGateEntry));
                fireAndForget(safeBack(ng));
            } else {
                GateScene::registerScratched(ng);
            }
            QTRY_VERIFY(scene.navigator.topPage() != ng.data());
        }
        if (sample) {
            QTRY_COMPARE(scene.navigator.topPage(), scene.page.data());
            QTRY_VERIFY(!scene.busy());
            buttonOf(scene.page, "completeButton")->click();
        }
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);

        // After the network came back, a read left before anything that depends on the NG.
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        const auto firstDependent = std::find_if(since.begin(), since.end(), gateNgDependent);
        const auto firstRead = std::find_if(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("lookup");
        });
        QVERIFY(firstDependent != since.end());
        QVERIFY(firstRead < firstDependent);
        const char* completion = screen == GateScreen::productionRun ? "complete_run"
            : sample                                                 ? "complete_sample"
                                                                     : "complete_setup";
        QCOMPARE(scene.sent(completion).size(), 1);
        QCOMPARE(scene.addedSince(before), QStringList{QStringLiteral("刮傷 3")});
    }

    void theNgScreenNamesAnEntryItsReadFoundNotReceived_data() { addScreenRows(); }

    // The registration never reaches the server and its answer is lost: the NG screen's own read
    // names the entry not received, keeps what was typed, and the entry sent again is booked once.
    void theNgScreenNamesAnEntryItsReadFoundNotReceived()
    {
        QFETCH(GateScreen, screen);
        GateScene scene(screen);
        QVERIFY(scene.page);
        const std::vector<long long> before = ngRecordIds(scene.records());
        QPointer<NgEntryPage> ng = scene.openNgScreen();
        QVERIFY(ng);
        scene.rules.withhold = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("add_ng");
        };
        GateScene::registerScratched(ng);
        QTRY_COMPARE(scene.snack(), ngEntrySettledText(false, kGateEntry));
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QCOMPARE(scene.navigator.topPage(), ng.data());

        scene.rules = RelayRules{};
        buttonOf(ng, "confirmButton")->click();
        QTRY_VERIFY(scene.navigator.topPage() != ng.data());
        QCOMPARE(scene.sent("add_ng").size(), 2);
        QCOMPARE(scene.addedSince(before), QStringList{QStringLiteral("刮傷 3")});
    }

    void theOutcomeLineMovesNoButton_data() { addScreenRows(); }

    // The line that names what a read found shows where it moves no button: a press aimed at one
    // before it showed lands on the same one.
    void theOutcomeLineMovesNoButton()
    {
        QFETCH(GateScreen, screen);
        GateScene scene(screen);
        QVERIFY(scene.page);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
        scene.loseRegistration(true);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(labelOf(scene.page, "outcomeLine").isEmpty());
        const QMap<QString, QRect> places = gateButtonPlaces(scene.page);
        QVERIFY(!places.isEmpty());
        scene.rules = RelayRules{};
        std::shared_ptr<bool> refreshed = scene.refresh();
        QTRY_VERIFY(*refreshed);
        QCOMPARE(labelOf(scene.page, "outcomeLine"), ngEntrySettledText(true, kGateEntry));
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator,
                       QStringLiteral("ng_outcome_line_%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        const QMap<QString, QRect> now = gateButtonPlaces(scene.page);
        for (auto place = places.begin(); place != places.end(); ++place) {
            const QRect moved = now.value(place.key());
            QVERIFY2(moved == place.value(),
                     qPrintable(QStringLiteral("%1 moved from y %2 to y %3")
                                    .arg(place.key())
                                    .arg(place.value().y())
                                    .arg(moved.y())));
        }
    }

    void aLostEntryOutlivesTheScreenUntilAReadAfterIt_data() { addScreenAndLeaveRows(true); }

    // A registration whose answer is lost, the network failing while the user leaves the screen
    // and the order, then reopens it by the path left and completes: the reopened screen reads the
    // order before anything that depends on the NG leaves, the read names the entry, an entry not
    // received is entered again with one press, and the order ends with it booked once.
    void aLostEntryOutlivesTheScreenUntilAReadAfterIt()
    {
        QFETCH(GateScreen, screen);
        QFETCH(GateLeave, leave);
        QFETCH(bool, reached);
        GateScene scene(screen);
        QVERIFY(scene.page);
        const std::vector<long long> before = ngRecordIds(scene.records());
        scene.loseRegistration(reached);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.leave(leave);
        if (QTest::currentTestFailed()) {
            return;
        }

        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        const QString named = ngEntrySettledText(reached, kGateEntry);
        scene.snacks.clear();
        scene.reopen(leave);
        QVERIFY(scene.page);
        // The screen reads the order as it opens, and names the entry.
        QTRY_VERIFY(scene.snacks.all().contains(named));
        QTRY_VERIFY(!scene.busy());
        QCOMPARE(labelOf(scene.page, "outcomeLine"), named);

        const bool sample = screen == GateScreen::setupSample;
        if (sample) {
            if (!reached) {
                buttonOf(scene.page, "ngButton")->click();
            }
        } else {
            buttonOf(scene.page, "completeButton")->click();
            QTRY_VERIFY(shownDialog("completeAskNgDialog"));
            // The question says what the server holds for the run: the entry when it arrived.
            const QString held = labelOf(shownDialog("completeAskNgDialog"), "heldLine");
            QCOMPARE(held.contains(kGateEntry), reached);
            scene.answerHasNg();
        }
        if (!sample || !reached) {
            QPointer<NgEntryPage> ng = scene.ngScreen();
            QVERIFY(ng);
            if (reached) {
                QTRY_VERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).contains(kGateEntry));
                fireAndForget(safeBack(ng));
            } else {
                // Filled in with what did not arrive: one press enters it again.
                QCOMPARE(ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->text(),
                         QStringLiteral("3"));
                buttonOf(ng, "confirmButton")->click();
            }
            QTRY_VERIFY(scene.navigator.topPage() != ng.data());
        }
        if (sample) {
            QTRY_COMPARE(scene.navigator.topPage(), scene.page.data());
            QTRY_VERIFY(!scene.busy());
            buttonOf(scene.page, "completeButton")->click();
        }
        const char* completion = screen == GateScreen::productionRun ? "complete_run"
            : sample                                                 ? "complete_sample"
                                                                     : "complete_setup";
        QTRY_COMPARE(scene.sent(completion).size(), 1);

        // After the network came back, a read of the order left before anything that depends on
        // the NG, and the order holds the entry once.
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        const auto firstDependent = std::find_if(since.begin(), since.end(), gateNgDependent);
        const auto firstRead = std::find_if(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("lookup");
        });
        QVERIFY(firstDependent != since.end());
        QVERIFY(firstRead < firstDependent);
        QCOMPARE(scene.addedSince(before), QStringList{QStringLiteral("刮傷 3")});
        QVERIFY(!OrderNgLedger::instance().unknown(screen == GateScreen::productionRun
                                                       ? NgOrder::production(scene.controlNo())
                                                       : NgOrder::setup(scene.controlNo())));
    }

    void aReopenedScreenSendsNothingThatDependsOnTheNg_data() { addScreenAndLeaveRows(false); }

    // Reopened while the entry's outcome is unknown and every read of the order from the screen
    // fails: every clickable widget and Return in every field sends only reads; the first read
    // that gets through names the entry.
    void aReopenedScreenSendsNothingThatDependsOnTheNg()
    {
        QFETCH(GateScreen, screen);
        QFETCH(GateLeave, leave);
        GateScene scene(screen);
        QVERIFY(scene.page);
        scene.loseRegistration(true);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.leave(leave);
        if (QTest::currentTestFailed()) {
            return;
        }
        // The way back to the screen works; every read the run screen sends is lost.
        scene.rules = RelayRules{};
        scene.rules.withhold = [&scene](const FakeServer::Request& request) {
            const QWidget* top = scene.navigator.topPage();
            const bool runScreen = qobject_cast<const ProductionRunPage*>(top)
                || qobject_cast<const SetupStagePage*>(top) || qobject_cast<const SetupSamplePage*>(top);
            return runScreen && actionOf(request) == QLatin1String("lookup");
        };
        scene.reopen(leave);
        QVERIFY(scene.page);
        QTRY_VERIFY(!scene.busy());
        scene.pressEveryButton();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(scene.sent("add_ng").size() == 1);

        scene.rules = RelayRules{};
        scene.snacks.clear();
        buttonOf(scene.page, "completeButton")->click();
        QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(true, kGateEntry)));
    }

    // The registration's answer lost on the run screen (applied), the user leaves for the off-line
    // screen of the same order: its first read names the entry. Another entry lost meanwhile,
    // while its reads of the order fail, every press there sends nothing that depends on the NG;
    // once the network is back a read goes first and names that entry, and the batch finishes
    // once over the records the order holds.
    void theOffLineCompletionWaitsForAReadAfterTheLostEntry()
    {
        GateScene scene(GateScreen::productionRun);
        QVERIFY(scene.page);
        scene.addOffLineBatch();
        const std::vector<long long> before = ngRecordIds(scene.records());
        scene.loseRegistration(true);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.leave(GateLeave::home);
        scene.rules = RelayRules{};
        scene.snacks.clear();
        scene.push(new OfflineWorkPage(scene.controlNo(), scene.admin, ProcessWorkScope::area2Offline));
        QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(true, kGateEntry)));
        QTRY_VERIFY(!scene.busy());

        // An entry another screen lost, never received, while the order cannot be read.
        const NgOrder order = NgOrder::production(scene.controlNo());
        const NgAddition addition{ngRecordIds(scene.records()), std::nullopt, 0, QStringLiteral("刮傷"), 3};
        OrderNgLedger::instance().lost(order, LostNgWrite::added(addition, kGateEntry));
        scene.rules.withhold = [](const FakeServer::Request& request) {
            return request.path == QLatin1String("/api/job_detail_api.php");
        };
        scene.pressEveryButton();
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(scene.finishedBatches(), 0);

        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        scene.snacks.clear();
        // The failed reads left the screen without its steps: the user reads again.
        scene.page->findChild<QToolButton*>(QStringLiteral("refreshButton"))->click();
        QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(false, kGateEntry)));
        QTRY_VERIFY(buttonOf(scene.page, "finishButton")->isVisible() && !scene.busy());
        buttonOf(scene.page, "finishButton")->click();
        QTRY_VERIFY(gateShownDialog());
        clickIn(shownDialog("completeAskNgDialog"), "noNgButton");
        QTRY_COMPARE(scene.finishedBatches(), 1);

        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        const auto firstDependent = std::find_if(since.begin(), since.end(), gateNgDependent);
        const auto firstRead = std::find_if(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return request.path == QLatin1String("/api/job_detail_api.php");
        });
        QVERIFY(firstDependent != since.end());
        QVERIFY(firstRead < firstDependent);
        QCOMPARE(scene.addedSince(before), QStringList{QStringLiteral("刮傷 3")});
        QVERIFY(!OrderNgLedger::instance().unknown(order));
    }

    // The work order's detail corrects a finished off-line batch while an entry another screen lost
    // waits: with the order unreadable the correction sends nothing and says the connection
    // failed; the user presses again once the network is back, a read goes first and names the
    // entry, and the correction is sent once.
    void theJobPagesBatchCorrectionWaitsForAReadAfterTheLostEntry()
    {
        GateScene scene(GateScreen::productionRun);
        QVERIFY(scene.page);
        scene.addOffLineBatch(true);
        scene.leave(GateLeave::home);
        scene.push(new JobDetailPage(scene.controlNo(), scene.admin));
        const auto batchCard = [&scene]() -> JobDetailProcessCard* {
            for (auto* card : scene.page->findChildren<JobDetailProcessCard*>()) {
                if (!card->isHidden() && card->values().processId == 2079) {
                    return card;
                }
            }
            return nullptr;
        };
        QTRY_VERIFY(batchCard());

        const NgOrder order = NgOrder::production(scene.controlNo());
        const NgAddition addition{ngRecordIds(scene.records()), std::nullopt, 0, QStringLiteral("刮傷"), 3};
        OrderNgLedger::instance().lost(order, LostNgWrite::added(addition, kGateEntry));
        const auto correct = [&scene, &batchCard] {
            JobDetailProcessCard* card = batchCard();
            QVERIFY(card);
            if (!card->isOpen()) {
                card->toggle();
            }
            QPushButton* edit = nullptr;
            QTRY_VERIFY((edit = card->findChild<QPushButton*>(QStringLiteral("editBatchButton"))) && edit->isVisible());
            edit->click();
            QTRY_VERIFY(shownDialog("editBatchDialog"));
            auto* dialog = static_cast<EditBatchDialog*>(shownDialog("editBatchDialog"));
            dialog->ngField()->setText(QStringLiteral("2"));
            clickIn(dialog, "confirmButton");
        };

        scene.rules.withhold = [](const FakeServer::Request& request) {
            return request.path == QLatin1String("/api/job_detail_api.php");
        };
        const qsizetype failing = scene.relay.requests().size();
        scene.snacks.clear();
        correct();
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_VERIFY(scene.snacks.all().contains(appText("system_connection_failed")));
        QVERIFY(std::none_of(scene.relay.requests().begin() + failing, scene.relay.requests().end(), gateNgDependent));
        QCOMPARE(scene.offLineBatchNg(), 0);

        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        scene.snacks.clear();
        correct();
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_COMPARE(scene.offLineBatchNg(), 2);
        QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(false, kGateEntry)));
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        const auto firstDependent = std::find_if(since.begin(), since.end(), gateNgDependent);
        const auto firstRead = std::find_if(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return request.path == QLatin1String("/api/job_detail_api.php");
        });
        QVERIFY(firstDependent != since.end());
        QVERIFY(firstRead < firstDependent);
        QCOMPARE(std::count_if(since.begin(), since.end(), gateNgDependent), 1);
        QVERIFY(!OrderNgLedger::instance().unknown(order));
    }

    // The registration's answer lost (applied), the user opens the record in the NG module while
    // the order's reads fail: every press there sends nothing that depends on the NG; once the
    // network is back the void waits for a read after the write, the read names the entry, and
    // the record is voided once.
    void theNgModulesVoidWaitsForAReadAfterTheLostEntry()
    {
        GateScene scene(GateScreen::productionRun);
        QVERIFY(scene.page);
        const std::vector<long long> before = ngRecordIds(scene.records());
        scene.loseRegistration(true);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.leave(GateLeave::home);
        scene.rules = RelayRules{};
        long long added = 0;
        for (const Json& record : scene.records()) {
            if (std::find(before.begin(), before.end(), jsonInt(record, "id")) == before.end()) {
                added = jsonInt(record, "id");
            }
        }
        QVERIFY(added > 0);
        const auto lookup = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("lookup");
        };
        scene.rules = RelayRules{};
        scene.rules.withhold = lookup;
        const ExceptionApi ng(scene.admin.cookie, scene.admin.language);
        scene.push(new ExceptionDetailPage(ng, QStringLiteral("production"), added));
        QTRY_VERIFY(!scene.busy());
        scene.pressEveryButton();
        if (QTest::currentTestFailed()) {
            return;
        }

        scene.rules = RelayRules{};
        scene.snacks.clear();
        const qsizetype back = scene.relay.requests().size();
        buttonOf(scene.page, "voidButton")->click();
        QTRY_VERIFY(shownDialog("confirmDialog"));
        clickIn(shownDialog("confirmDialog"), "confirmButton");
        QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(true, kGateEntry)));
        QTRY_COMPARE(requestsFor(scene.relay, kExceptionPath, "void_ng").size(), 1);
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        const auto firstDependent = std::find_if(since.begin(), since.end(), gateNgDependent);
        QVERIFY(std::find_if(since.begin(), since.end(), lookup) < firstDependent);
        // One record was added, and it is the one voided.
        QCOMPARE(scene.addedSince(before).size(), 1);
        const std::vector<Json> held = scene.records();
        QVERIFY(std::any_of(held.begin(), held.end(), [added](const Json& record) {
            return jsonInt(record, "id") == added && ngIsVoided(record);
        }));
    }

    // A shortcut on the run screen, none today, books 刮傷 3 with a pass it got as every door does
    // and loses the answer: the client that sent it keeps it on the order, so that 完成生產 reads the
    // order first and names the entry before anything that depends on the NG is asked or sent.
    void aLostEntryOfANewDoorIsReadAndNamedBeforeTheCompletion()
    {
        GateScene scene(GateScreen::productionRun);
        QVERIFY(scene.page);
        const ProductionApi production(scene.admin.cookie, scene.admin.language);
        NgAddition entry;
        for (const Json& option : awaitTask(production.ngOptions())) {
            if (jsonText(option, "name") == QStringLiteral("刮傷")) {
                entry.optionId = jsonInt(option, "id");
                entry.optionName = jsonText(option, "name");
            }
        }
        entry.idsBefore = ngRecordIds(scene.records());
        scene.rules.lose = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("add_ng");
        };
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(production.addNg(productionGate(scene.controlNo()), ngQty(3), entry, {})));
        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        scene.snacks.clear();
        buttonOf(scene.page, "completeButton")->click();
        QTRY_VERIFY(shownDialog("completeAskNgDialog"));
        QVERIFY(scene.snacks.all().contains(ngEntrySettledText(true, kGateEntry)));
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        QVERIFY(std::any_of(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("lookup");
        }));
        QVERIFY(std::none_of(since.begin(), since.end(), gateNgDependent));
        shownDialog("completeAskNgDialog")->reject();
    }

    // An off-line batch's end or the work order's batch correction loses its answer, received or
    // not, and the network stays down, so that the screen's own read fails too: the client that
    // sent it keeps it on the order's record, and the run screen of the order beneath sends
    // nothing that depends on its NG. Once the network is back its completion reads the order
    // first (the batch by the work order's detail), names what the server holds, and the user, told
    // it was not received, sends it again: the server ends with it once.
    void aLostBatchWriteHoldsTheOrderUntilAReadJudgesIt_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<bool>("reached");
        for (const char* door : {"off-line finish", "batch correction"}) {
            QTest::addRow("%s, received", door) << QString::fromLatin1(door) << true;
            QTest::addRow("%s, not received", door) << QString::fromLatin1(door) << false;
        }
    }
    void aLostBatchWriteHoldsTheOrderUntilAReadJudgesIt()
    {
        QFETCH(QString, door);
        QFETCH(bool, reached);
        GateScene scene(GateScreen::productionRun);
        QPointer<QWidget> run = scene.page;
        QVERIFY(run);
        const bool finish = door == QLatin1String("off-line finish");
        scene.addOffLineBatch(!finish);
        const QString action = finish ? QStringLiteral("complete_batch") : QStringLiteral("edit_batch");
        const auto ofTheWrite = [action](const FakeServer::Request& request) { return actionOf(request) == action; };
        const auto writesSent = [&scene, &ofTheWrite] {
            return std::count_if(scene.relay.requests().begin(), scene.relay.requests().end(), ofTheWrite);
        };
        const QString named = ngEntrySettledText(reached,
                                                 finish ? QStringLiteral(u"本批結束，NG 3 PCS")
                                                        : appText("edit_batch") + QStringLiteral(" 20 PCS, NG 2 PCS"));
        // The door's screen over the run screen, its write sent with NG 3 (the end) or 2 (the
        // correction of the batch's 20).
        QPushButton* edit = nullptr;
        const auto openDoor = [&scene, &edit, finish] {
            if (finish) {
                scene.push(new OfflineWorkPage(scene.controlNo(), scene.admin, ProcessWorkScope::area2Offline));
                QTRY_VERIFY(buttonOf(scene.page, "finishButton")->isVisible() && !scene.busy());
            } else {
                scene.push(new JobDetailPage(scene.controlNo(), scene.admin));
                findBatchEditButton(scene.page, &edit);
            }
        };
        const auto send = [&scene, &edit, finish] {
            if (finish) {
                buttonOf(scene.page, "finishButton")->click();
                answerOffLineNgCount(QStringLiteral("3"));
            } else {
                QVERIFY(edit);
                correctBatchNg(edit, QStringLiteral("2"));
            }
        };
        openDoor();
        QVERIFY(!QTest::currentTestFailed());
        const auto downAfterTheWrite = [&scene, ofTheWrite](const FakeServer::Request& request) {
            const bool write = ofTheWrite(request);
            scene.rules.networkDown = scene.rules.networkDown || write;
            return write;
        };
        (reached ? scene.rules.lose : scene.rules.withhold) = downAfterTheWrite;
        scene.snacks.clear();
        send();
        QTRY_COMPARE(writesSent(), 1);
        QTRY_VERIFY(scene.snacks.all().contains(appText("system_connection_failed")));
        QTRY_VERIFY(requestsInFlight() == 0);
        const NgOrder order = NgOrder::production(scene.controlNo());
        QVERIFY(OrderNgLedger::instance().unknown(order));

        // Back on the run screen, the network still down: its completion sends nothing.
        fireAndForget(safeBack(scene.page));
        QTRY_COMPARE(scene.navigator.topPage(), run.data());
        scene.page = run;
        QTRY_VERIFY(!scene.busy());
        const qsizetype dependent = scene.ngDependentSent();
        scene.snacks.clear();
        buttonOf(run, "completeButton")->click();
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QTRY_VERIFY(!scene.busy());
        QVERIFY(!shownDialog("completeAskNgDialog"));
        QCOMPARE(scene.ngDependentSent(), dependent);
        QVERIFY(OrderNgLedger::instance().unknown(order));

        // The network back: the completion reads the order first and names what the server holds.
        scene.rules = RelayRules{};
        const qsizetype back = scene.relay.requests().size();
        scene.snacks.clear();
        buttonOf(run, "completeButton")->click();
        QTRY_VERIFY(shownDialog("completeAskNgDialog"));
        QVERIFY(scene.snacks.all().contains(named));
        QCOMPARE(labelOf(run, "outcomeLine"), named);
        const QList<FakeServer::Request> since = scene.relay.requests().mid(back);
        QVERIFY(std::any_of(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return request.path == QLatin1String("/api/job_detail_api.php");
        }));
        QVERIFY(std::none_of(since.begin(), since.end(), gateNgDependent));
        QVERIFY(!OrderNgLedger::instance().unknown(order));
        shownDialog("completeAskNgDialog")->reject();
        QTRY_VERIFY(!scene.busy());

        if (!reached) {
            // Told it was not received, the user sends it again.
            openDoor();
            QVERIFY(!QTest::currentTestFailed());
            send();
            QTRY_COMPARE(writesSent(), 2);
            QTRY_VERIFY(requestsInFlight() == 0);
        }
        QTRY_COMPARE(scene.offLineBatchNg(), finish ? 3LL : 2LL);
        QCOMPARE(scene.finishedBatches(), 1);
        QVERIFY(!OrderNgLedger::instance().unknown(order));
    }

    // A write that carries NG from a screen that follows no run loses its answer, on its way to the
    // server (not received) or on the way back (applied): the read the screen sends after it names
    // the write as the run screens name an entry, and that is what the user reads last.
    void aLostNgWriteOfAScreenWithoutARunIsNamedByTheReadAfterIt_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<bool>("reached");
        for (const char* door : {"off-line finish", "batch correction", "NG module void", "NG module correction"}) {
            QTest::addRow("%s, received", door) << QString::fromLatin1(door) << true;
            QTest::addRow("%s, not received", door) << QString::fromLatin1(door) << false;
        }
    }
    void aLostNgWriteOfAScreenWithoutARunIsNamedByTheReadAfterIt()
    {
        QFETCH(QString, door);
        QFETCH(bool, reached);
        GateScene scene(GateScreen::productionRun);
        QVERIFY(scene.page);
        const bool batchDoor = door.contains(QLatin1String("batch")) || door.contains(QLatin1String("off-line"));
        long long record = 0;
        if (batchDoor) {
            scene.addOffLineBatch(door == QLatin1String("batch correction"));
        } else {
            // 刮傷 3 booked on the run, for the NG module to change.
            const ProductionApi production(scene.admin.cookie, scene.admin.language);
            long long scratched = 0;
            for (const Json& option : awaitTask(production.ngOptions())) {
                if (jsonText(option, "name") == QStringLiteral("刮傷")) {
                    scratched = jsonInt(option, "id");
                }
            }
            NgAddition entry;
            entry.optionId = scratched;
            const ProductionPayload added =
                awaitTask(production.addNg(productionGate(scene.controlNo()), ngQty(3), entry, {}));
            record = jsonInt(added.ngRecords.back(), "id");
        }
        scene.leave(GateLeave::home);
        const QString action = door == QLatin1String("off-line finish") ? QStringLiteral("complete_batch")
            : door == QLatin1String("batch correction")                 ? QStringLiteral("edit_batch")
            : door == QLatin1String("NG module void")                   ? QStringLiteral("void_ng")
                                                                        : QStringLiteral("update_quantity");
        const auto ofTheWrite = [action](const FakeServer::Request& request) { return actionOf(request) == action; };
        QString named;
        if (door == QLatin1String("off-line finish")) {
            scene.push(new OfflineWorkPage(scene.controlNo(), scene.admin, ProcessWorkScope::area2Offline));
            QTRY_VERIFY(buttonOf(scene.page, "finishButton")->isVisible() && !scene.busy());
            (reached ? scene.rules.lose : scene.rules.withhold) = ofTheWrite;
            scene.snacks.clear();
            buttonOf(scene.page, "finishButton")->click();
            answerOffLineNgCount(QStringLiteral("3"));
            named = ngEntrySettledText(reached, QStringLiteral(u"本批結束，NG 3 PCS"));
        } else if (door == QLatin1String("batch correction")) {
            scene.push(new JobDetailPage(scene.controlNo(), scene.admin));
            QPushButton* edit = nullptr;
            findBatchEditButton(scene.page, &edit);
            QVERIFY(edit);
            (reached ? scene.rules.lose : scene.rules.withhold) = ofTheWrite;
            scene.snacks.clear();
            correctBatchNg(edit, QStringLiteral("2"));
            named = ngEntrySettledText(reached, appText("edit_batch") + QStringLiteral(" 20 PCS, NG 2 PCS"));
        } else {
            const ExceptionApi ng(scene.admin.cookie, scene.admin.language);
            scene.push(new ExceptionDetailPage(ng, QStringLiteral("production"), record));
            QTRY_VERIFY(!scene.busy() && buttonOf(scene.page, "voidButton")->isVisible());
            (reached ? scene.rules.lose : scene.rules.withhold) = ofTheWrite;
            scene.snacks.clear();
            if (door == QLatin1String("NG module void")) {
                buttonOf(scene.page, "voidButton")->click();
                QTRY_VERIFY(shownDialog("confirmDialog"));
                clickIn(shownDialog("confirmDialog"), "confirmButton");
                named = ngEntrySettledText(reached, appText("void_ng") + QStringLiteral(" 刮傷 3 PCS"));
            } else {
                scene.page->findChild<QLineEdit*>(QStringLiteral("qtyField"))->setText(QStringLiteral("2"));
                buttonOf(scene.page, "saveQtyButton")->click();
                named = ngEntrySettledText(reached, QStringLiteral("刮傷 2 PCS"));
            }
        }
        // The connection's failure first, as the screen's own words for it.
        QTRY_VERIFY(
            scene.snacks.all().contains(appText(batchDoor ? "system_connection_failed" : "nas_connection_failed")));
        QTRY_COMPARE(scene.snack(), named);
        QTRY_VERIFY(requestsInFlight() == 0);
        QCOMPARE(scene.snack(), named);
        QVERIFY(!OrderNgLedger::instance().unknown(NgOrder::production(scene.controlNo())));
    }
};

TOVRA_TEST(LostNgGateEndToEndTest)

// The lost entry named in the user's words when the screen's texts come after its read: a class of
// its own, as its rows take as long as the rest of the walk's.
class LostNgWordsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void theLostEntryIsNamedInWordsWhenTheTextsComeAfterTheRead_data()
    {
        QTest::addColumn<GateScreen>("screen");
        QTest::addColumn<GateLeave>("leave");
        QTest::addColumn<bool>("reached");
        const std::pair<const char*, GateScreen> screens[] = {{"production run", GateScreen::productionRun},
                                                              {"setup stage", GateScreen::setupStage},
                                                              {"sample", GateScreen::setupSample}};
        for (const auto& [screenName, screen] : screens) {
            for (const auto& [leaveName, leave] :
                 {std::pair{"sign-out", GateLeave::signOut}, std::pair{"restart", GateLeave::restart}}) {
                for (const bool reached : {true, false}) {
                    QTest::addRow("%s, %s, %s", screenName, leaveName, reached ? "recorded" : "not received")
                        << screen << leave << reached;
                }
            }
        }
    }

    // A registration whose answer is lost, the user signed out (or the client started again) and
    // back with no texts held, as a station started anew or a user of another language has: the
    // reopened screen's read of the order is answered before the server's texts. The outcome line
    // and the snack bar say the entry at once, and in the server's words once they come.
    void theLostEntryIsNamedInWordsWhenTheTextsComeAfterTheRead()
    {
        QFETCH(GateScreen, screen);
        QFETCH(GateLeave, leave);
        QFETCH(bool, reached);
        GateScene scene(screen);
        QVERIFY(scene.page);
        scene.loseRegistration(reached);
        if (QTest::currentTestFailed()) {
            return;
        }
        scene.leave(leave);
        if (QTest::currentTestFailed()) {
            return;
        }
        AppText::clear();
        scene.rules = RelayRules{};
        scene.rules.hold = [](const FakeServer::Request& request) { return request.path == kLanguageApiPath; };
        scene.snacks.clear();
        scene.reopen(leave);
        QVERIFY(scene.page);
        // The read named the entry while every texts' answer is still held.
        QTRY_VERIFY(!labelOf(scene.page, "outcomeLine").isEmpty());
        QVERIFY(scene.relay.heldCount() > 0);
        QVERIFY(AppText::loading());
        QCOMPARE(scene.snacks.all(), QStringList{labelOf(scene.page, "outcomeLine")});

        scene.rules.hold = nullptr;
        scene.relay.releaseHeld();
        QString words;
        {
            std::lock_guard lock(scene.standIn.state().mutex);
            words = QString::fromStdString(scene.standIn.state().texts["zh-TW"].value(
                reached ? "ng_entry_recorded" : "ng_entry_not_received", std::string()));
        }
        QVERIFY(words.contains(QStringLiteral("{entry}")));
        const QString named = QString(words).replace(QStringLiteral("{entry}"), kGateEntry);
        QTRY_COMPARE(labelOf(scene.page, "outcomeLine"), named);
        QTRY_COMPARE(scene.snack(), named);
        QCOMPARE(scene.snacks.all(), QStringList{named});
    }
};

TOVRA_TEST(LostNgWordsEndToEndTest)
#include "lost_ng_gate_e2e_test.moc"
