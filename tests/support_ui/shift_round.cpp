/*
 * Walks through the client's screens one at a time, as a shift of work would, and ends by building
 * two PDFs. The constructor first brings the global thread pool to its full size; `prepare` then
 * fetches the records that inner screens need and fills the list of screens, and `run` opens,
 * settles and leaves each in turn. `prepare` has to succeed before `run`, which otherwise has no
 * list to walk. What ties the steps together is `settle`, which turns the event loop until
 * requests and pool tasks have been absent for a while. The first failure ends the round with
 * false.
 */
#include "support_ui/shift_round.h"

#include "core/exception/exception_api.h"
#include "core/jobs/job_label_pdf.h"
#include "core/net/requests_in_flight.h"
#include "core/outsource/outsource_order_api.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/packaging/packaging_api.h"
#include "core/platform/label_fonts.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/stats/stats_api.h"
#include "core/war_room/war_room_api.h"
#include "support/await.h"
#include "ui/admin/admin_home_page.h"
#include "ui/admin/admin_info_page.h"
#include "ui/admin/admin_language_page.h"
#include "ui/admin/admin_machine_qr_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/admin_reminder_diag_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employees_page.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/exception/exception_list_page.h"
#include "ui/exception/exception_options_page.h"
#include "ui/field_work/field_work_page.h"
#include "ui/field_work/field_work_probe.h"
#include "ui/field_work/offline_work_page.h"
#include "ui/jobs/create_job_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/jobs/records_list_page.h"
#include "ui/jobs/records_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/jobs/search_job_page.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/machine_fault/machine_fault_machine_history_page.h"
#include "ui/machine_fault/machine_fault_time_page.h"
#include "ui/main/home_openers.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/packaging/packaging_detail_page.h"
#include "ui/production/production_abnormal_detail_page.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_job_page.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_run_page.h"
#include "ui/setup/setup_home_page.h"
#include "ui/setup/setup_ng_page.h"
#include "ui/setup/setup_stage_page.h"
#include "ui/stats/stats_section_page.h"
#include "ui/toolkit/navigator.h"
#include "ui/war_room/war_room_machine_detail_page.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

// Seeded records the inner screens show.
const QString kLatheSetupOrder = QStringLiteral("JC20261102-021");
const QString kRunningProductionOrder = QStringLiteral("JC20261105-033");
const QString kPackagedOrder = QStringLiteral("JC20261020-001");
const QString kOfflineOrder = QStringLiteral("JC20261110-031");
constexpr long long kFaultId = 1;
constexpr long long kProductionNgId = 202;
constexpr long long kEmployeeId = 1;
// An upper limit: a shorter order list gives a voucher with fewer items.
constexpr int kVoucherItems = 5;

// How long nothing may happen before a screen counts as settled: longer than the gap between a
// page's text load and its data request. The passes of the loop count too, as the process may be
// stopped for a while: time that passed without them shows nothing.
constexpr auto kQuiet = std::chrono::milliseconds(25);
// Both limits must be met. Ten passes of 1 ms each are over after 10 ms, and the wait goes on to
// 25 ms; if the process is stopped for 100 ms at the third pass, the time is met but seven more
// passes are still needed.
constexpr int kQuietPasses = 10;

// Counts the pool's active threads, not its existing ones: the idle threads that the constructor
// keeps alive do not hold a screen back.
bool shiftIdle()
{
    return requestsInFlight() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0;
}

// Takes route and factory from the home screen's own table of openers. A trigger that is not
// there, or has no factory, gives a Screen with an empty `build`, which makes `prepare` return
// false at its end.
ShiftRound::Screen homeScreen(const QString& trigger, const Session& session)
{
    const auto& openers = homeOpeners();
    const auto opener = std::find_if(openers.begin(), openers.end(),
                                     [&](const HomeOpener& candidate) { return candidate.trigger == trigger; });
    if (opener == openers.end() || !opener->factory) {
        return {};
    }
    // The session is copied into the builder, which is called long after this function has
    // returned. The last field makes the trigger the screen's own card, which the inner screens
    // listed after it inherit.
    return {trigger, opener->routeName, [factory = opener->factory, session] { return factory(session); }, {}, trigger};
}

} // namespace

ShiftRound::ShiftRound(Navigator& navigator, Session session)
    : _navigator(navigator)
    , _session(std::move(session))
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // A negative timeout means that idle threads never expire. With a finite one they would end
    // during a quiet stretch and be made again later, and the number of threads would differ from
    // round to round.
    pool->setExpiryTimeout(-1);
    // All of them, made now: Qt's raster engine splits a large fill (a tall antialiased shape,
    // a fill under a clip of many rects) over this same pool, and gets as many threads as are
    // not idle at that instant, so otherwise the pool would grow towards its ceiling by chance,
    // a thread and its event dispatcher in one round or another.
    const int threads = pool->maxThreadCount();
    // Two counters: `started` is raised by each task as it begins, `opened` holds each task until
    // all have begun.
    struct Gate {
        QSemaphore started;
        QSemaphore opened;
    };
    // Shared with the tasks, which may still be leaving it once the constructor has returned.
    const auto gate = std::make_shared<Gate>();
    // One task for each thread the pool may have. As each blocks at the gate, no thread can finish
    // one and take a second, so with a limit of 8 the 8 tasks need 8 threads.
    for (int thread = 0; thread < threads; ++thread) {
        pool->start([gate] {
            gate->started.release();
            gate->opened.acquire();
        });
    }
    // Blocks until all the tasks run at the same time. If other work occupies the pool, this waits
    // until that work has given up its threads.
    gate->started.acquire(threads);
    gate->opened.release(threads);
}

// Returns true as soon as the quiet has lasted long enough, false when the time limit passes
// first. It runs the event loop itself, so it belongs on the thread that owns the screens.
bool ShiftRound::settle(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // A limit on waiting for a condition: it scales as every such limit does.
    const auto deadline = Clock::now() + std::chrono::milliseconds(scaledWaitMs(timeoutMs));
    // Wakes the loop when nothing else does.
    QTimer tick;
    // The pass below sleeps until an event arrives. On a screen at rest none might come, and
    // neither the passes nor the time limit would be looked at again.
    tick.start(1);
    auto quietSince = Clock::now();
    int quietPasses = 0;
    while (Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents alone does not deliver deletions asked for by deleteLater at this loop
        // level. Sending them here destroys the objects of a closed screen before it counts as
        // settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!shiftIdle()) {
            // Any activity starts both measures over: a request seen after 20 quiet milliseconds
            // costs another full 25.
            quietSince = Clock::now();
            quietPasses = 0;
        } else if (++quietPasses >= kQuietPasses && Clock::now() - quietSince >= kQuiet) {
            return true;
        }
    }
    return false;
}

// The same user fetches the data and opens the screens.
bool ShiftRound::prepare()
{
    return prepare(_session);
}

// `reader` is used only for fetching the data here; the screens are built with the round's own
// session. This allows a round for a user who may not read all these records himself, as long as
// `reader` can.
bool ShiftRound::prepare(const Session& reader)
{
    const Session& s = _session;
    const SetupApi setupApi(s.cookie, s.language);
    const ProductionApi productionApi(s.cookie, s.language);
    const ExceptionApi exceptionApi(s.cookie, s.language);
    const OutsourceOrderApi outsourceApi(s.cookie);
    // Read in the user's language, as his own reads would be.
    const ProductionApi productionReader(reader.cookie, s.language);
    // The reads run one after another, and an exception from any of them ends in the catch below.
    // `_screens` is assigned only after them, so a failed read leaves the earlier list as it was.
    try {
        const SetupPayload setup = awaitTask(SetupApi(reader.cookie, s.language).lookup(kLatheSetupOrder));
        const ProductionPayload production = awaitTask(productionReader.lookup(kRunningProductionOrder));
        const PackagingGuide guide = awaitTask(PackagingApi(reader.cookie, s.language).lookup(kPackagedOrder));
        const OutsourceOrderListResult outsourced = awaitTask(OutsourceOrderApi(reader.cookie).load());
        const Json abnormals = awaitTask(productionReader.abnormalHistory({}));
        // `at` throws on a missing key or an empty list, so having no abnormal record also ends in
        // the catch, with its warning.
        const long long abnormalId = abnormals.at("items").at(0).at("abnormal_id").get<long long>();
        // The order editor and the voucher are both built from these items.
        if (outsourced.items.empty()) {
            return false;
        }

        // The order matters: a home screen comes first and its inner screens follow, as the card
        // is handed down the list further below. The builders capture copies, because they run
        // after the locals here are gone, and each call makes a new page, so the same list serves
        // several rounds.
        _screens = {
            homeScreen(QStringLiteral("module_erp"), s),
            {QStringLiteral("erp_scan_job"), kErpScanJobRoute,
             [s] { return new ScanJobPage(s, ScanJobDestination::erpView); }},
            {QStringLiteral("search_job"), {}, [s] { return new SearchJobPage(s); }},
            {QStringLiteral("records"), {}, [s] { return new RecordsPage(s); }},
            {QStringLiteral("records_list"),
             {},
             [s] { return new RecordsListPage(s, QStringLiteral("active"), QStringLiteral("mill")); }},
            {QStringLiteral("create_job"), {}, [s] { return new CreateJobPage(s); }},
            {QStringLiteral("photo_job"), {}, [s] { return new PhotoJobPage(s); }},
            {QStringLiteral("job_detail"), {}, [s] { return new JobDetailPage(kLatheSetupOrder, s); }},
            homeScreen(QStringLiteral("module_packaging"), s),
            {QStringLiteral("packaging_detail"),
             {},
             [s, guide] { return new PackagingDetailPage(s, kPackagedOrder, guide); }},
            homeScreen(QStringLiteral("module_setup"), s),
            {QStringLiteral("setup_stage"),
             {},
             [s, setupApi, setup] { return new SetupStagePage(setupApi, setup, std::nullopt, kSetupHomeRoute, s); }},
            {QStringLiteral("setup_ng"), {}, [setupApi, setup] { return new SetupNgPage(setupApi, setup); }},
            homeScreen(QStringLiteral("module_production"), s),
            {QStringLiteral("production_job"),
             {},
             [s, productionApi, production] {
                 return new ProductionJobPage(productionApi, production, std::nullopt, kProductionHomeRoute, false, s);
             }},
            {QStringLiteral("production_run"),
             {},
             [s, productionApi, production] {
                 return new ProductionRunPage(productionApi, production, 1, kProductionHomeRoute, s);
             }},
            {QStringLiteral("production_ng"),
             {},
             [productionApi, production] { return new ProductionNgPage(productionApi, production); }},
            homeScreen(QStringLiteral("production_abnormal_history"), s),
            {QStringLiteral("production_abnormal_detail"),
             {},
             [s, productionApi, abnormalId] { return new ProductionAbnormalDetailPage(s, productionApi, abnormalId); }},
            homeScreen(QStringLiteral("module_exception"), s),
            {QStringLiteral("ng_list"), {}, [exceptionApi] { return new ExceptionListPage(exceptionApi, QString()); }},
            {QStringLiteral("ng_detail"),
             {},
             [exceptionApi] {
                 return new ExceptionDetailPage(exceptionApi, QStringLiteral("production"), kProductionNgId);
             }},
            homeScreen(QStringLiteral("module_machine_fault"), s),
            {QStringLiteral("fault_detail"), {}, [s] { return new MachineFaultDetailPage(s, kFaultId); }},
            {QStringLiteral("fault_machine_history"), {}, [s] { return new MachineFaultMachineHistoryPage(s); }},
            {QStringLiteral("fault_time"), {}, [s] { return new MachineFaultTimePage(s); }},
            {QStringLiteral("field_work_machine"), kFieldWorkRoute, homeScreen(QStringLiteral("field_work"), s).build,
             [](QWidget* page) {
                 // Runs once the page has settled, so the scan meets a loaded screen. The cast is
                 // unchecked: it holds only while the opener `field_work` builds a FieldWorkPage.
                 FieldWorkPageProbe::scan(static_cast<FieldWorkPage*>(page), QStringLiteral("TOVRAMACHINE1:LATHE_02"));
             },
             QStringLiteral("field_work")},
            homeScreen(QStringLiteral("job_qr_work"), s),
            {QStringLiteral("offline_work"),
             {},
             [s] { return new OfflineWorkPage(kOfflineOrder, s, ProcessWorkScope::area2Offline); }},
            homeScreen(QStringLiteral("outsource_work"), s),
            homeScreen(QStringLiteral("outsource_order"), s),
            {QStringLiteral("outsource_editor"),
             {},
             [outsourceApi, outsourced] {
                 // Starts from the whole list that was fetched, whereas the voucher takes only its
                 // first few items.
                 return new OutsourceOrderEditorPage(outsourceApi, outsourced.items, outsourced.vendors,
                                                     outsourced.currentUserName);
             }},
            homeScreen(QStringLiteral("module_stats"), s),
        };
        // Gives the names `stats_summary` to `stats_operator`. They are appended right after
        // `module_stats` and so get its card.
        for (const char* kind : {"summary", "drawing", "machine", "setup", "efficiency", "ng", "operator"}) {
            const QString name = QString::fromLatin1(kind);
            _screens.append({QStringLiteral("stats_") + name, {}, [s, name] {
                                 return new StatsSectionPage(StatsApi(s.cookie, s.language), name, s);
                             }});
        }
        Screen warRoom = homeScreen(QStringLiteral("module_war_room"), s);
        // Pressing refresh on the settled screen makes it load a second time over what it already
        // shows. Without such a button the step does nothing, and the screen merely settles again.
        warRoom.then = [](QWidget* page) {
            if (auto* refresh = page->findChild<QToolButton*>(QStringLiteral("refreshButton"))) {
                refresh->click();
            }
        };
        _screens.append(warRoom);
        _screens.append({QStringLiteral("war_room_machine"), {}, [s] {
                             return new WarRoomMachineDetailPage(WarRoomApi(s.cookie, s.language),
                                                                 QStringLiteral("LATHE_01"), s.language);
                         }});
        _screens.append(homeScreen(QStringLiteral("module_admin"), s));
        _screens.append({QStringLiteral("admin_info"), {}, [s] { return new AdminInfoPage(s); }});
        _screens.append({QStringLiteral("admin_language"), {}, [s] { return new AdminLanguagePage(s); }});
        _screens.append({QStringLiteral("admin_machine_qr"), {}, [s] { return new AdminMachineQrPage(s); }});
        _screens.append({QStringLiteral("admin_machines"), {}, [s] { return new AdminMachinesPage(s); }});
        _screens.append({QStringLiteral("admin_occupancy_clear"), {}, [s] { return new AdminOccupancyClearPage(s); }});
        _screens.append({QStringLiteral("admin_reminder_diag"), {}, [s] { return new AdminReminderDiagPage(s); }});
        _screens.append({QStringLiteral("admin_people"), {}, [s] {
                             return new EmployeesPage(s, QStringLiteral("admin_people"), false);
                         }});
        _screens.append({QStringLiteral("admin_permissions"), {}, [s] {
                             return new EmployeesPage(s, QStringLiteral("admin_permissions"), true);
                         }});
        _screens.append({QStringLiteral("employee_edit"), {}, [s] { return new EmployeeEditPage(s, kEmployeeId); }});
        // An NG screen, but placed behind `module_admin` and given the admin home's route, so its
        // card is the admin one and not that of `module_exception`.
        _screens.append({QStringLiteral("ng_options"), {}, [exceptionApi] {
                             return new ExceptionOptionsPage(exceptionApi, kAdminHomeRoute);
                         }});
        // An inner screen is reached through the card of the module whose home comes before it.
        QString card;
        // Example: `module_setup` brings its own card, `setup_stage` and `setup_ng` have none and
        // take `module_setup`, then `module_production` replaces it. A screen that names its card,
        // as `field_work_machine` does, keeps it and passes it on.
        for (Screen& screen : _screens) {
            if (screen.card.isEmpty()) {
                screen.card = card;
            }
            card = screen.card;
        }
        // With 12 items fetched the first 5 are kept, with 3 all 3; the limit keeps the end
        // iterator within the list.
        _voucherItems.assign(outsourced.items.begin(),
                             outsourced.items.begin() + std::min<size_t>(kVoucherItems, outsourced.items.size()));
    } catch (const std::exception& error) {
        qWarning("the shift could not fetch its screens' data: %s", error.what());
        return false;
    }
    // Finds a home screen whose trigger had no opener. Calling its empty `build` during the round
    // would throw instead.
    return std::all_of(_screens.begin(), _screens.end(), [](const Screen& screen) { return bool(screen.build); });
}

// For each screen the order is `opening`, push and settle, `settled`, pop and settle, `left`; a
// callback that is not set is skipped. A screen that does not settle stays open on the navigator,
// as the round returns before leaving it. The documents come last, with the screens closed.
bool ShiftRound::run(const Watch& watch)
{
    for (const Screen& screen : std::as_const(_screens)) {
        if (watch.opening) {
            watch.opening(screen.name);
        }
        if (!open(_navigator, screen)) {
            qWarning("the shift's screen %s did not settle", qPrintable(screen.name));
            return false;
        }
        if (watch.settled) {
            watch.settled(screen.name);
        }
        if (!leave(_navigator)) {
            return false;
        }
        if (watch.left) {
            watch.left(screen.name);
        }
    }
    return _buildDocuments();
}

// A screen with a `then` step settles twice: first so that the step finds a loaded page, then
// because the step may start requests of its own. False from either wait means that the screen did
// not come to rest in time.
bool ShiftRound::open(Navigator& navigator, const Screen& screen)
{
    QWidget* page = screen.build();
    navigator.pushDetached(page, screen.route);
    if (!settle()) {
        return false;
    }
    if (screen.then) {
        screen.then(page);
        return settle();
    }
    return true;
}

bool ShiftRound::leave(Navigator& navigator)
{
    // Pops down to the first route, whatever the screen has pushed over itself meanwhile. The
    // settling that follows also delivers pending deletions, so that a count taken in `left` does
    // not include pages still waiting for theirs.
    navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
    return settle();
}

// The label is made from fixed values, the voucher from the items that `prepare` kept. Fonts and
// voucher are awaited; an exception from either step gives a warning and false.
bool ShiftRound::_buildDocuments()
{
    try {
        const JobLabelFontPair fonts = awaitTask(loadJobOrderLabelFontPair());
        const QByteArray label = buildJobLabelPdf(QStringLiteral("JC20261020-001"), QStringLiteral("DWG-778-01"), fonts,
                                                  QStringLiteral("J2024-001"), 120);
        const OutsourceVoucherTexts texts{QStringLiteral("協力廠"),
                                          QStringLiteral("2026/12/15"),
                                          QStringLiteral("OS-0001"),
                                          QStringLiteral("2026/12/20"),
                                          _session.name,
                                          QString()};
        const QByteArray voucher = awaitTask(buildOutsourceOrderPdf(_voucherItems, texts));
        // A PDF begins with these four characters, so an empty or foreign result fails here. The
        // wait stands last and is reached only when both documents pass; it lets the work they
        // caused die down before the round ends.
        return label.startsWith("%PDF") && voucher.startsWith("%PDF") && settle();
    } catch (const std::exception& error) {
        qWarning("the shift's documents failed: %s", error.what());
        return false;
    }
}
