/*
 * Connects a card's trigger key to the page it opens. One table holds key, route name and page
 * factories; findOpener searches it, and the two open functions build the page and push it on the
 * application's navigator. They differ in the factory they call: one passes just the session, the
 * other an optional value as well. Both stop before building a page when the key is unknown, the
 * factory is empty or there is no navigator.
 */
#include "ui/main/home_openers.h"

#include "ui/admin/admin_home_page.h"
#include "ui/exception/exception_home_page.h"
#include "ui/field_work/field_work_page.h"
#include "ui/jobs/erp_home_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/machine_fault/machine_fault_home_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_home_routes.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/packaging/packaging_home_page.h"
#include "ui/production/production_abnormal_history_page.h"
#include "ui/production/production_home_page.h"
#include "ui/setup/setup_home_page.h"
#include "ui/stats/stats_home_page.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/war_room/war_room_page.h"

#include <algorithm>

// The table is built on the first call and lives until the program ends. Callers get a reference
// to the table itself, so a change made through it affects later lookups.
std::vector<HomeOpener>& homeOpeners()
{
    // One line a card. A module wires its first screen by giving its line a factory; the
    // comments name what else than the session each first screen takes.
    static std::vector<HomeOpener> openers{
        {QStringLiteral("module_erp"), kErpHomeRoute, [](const Session& s) { return new ErpHomePage(s); }},
        {QStringLiteral("module_packaging"), kPackagingHomeRoute, // language and cookie only
         [](const Session& s) { return new PackagingHomePage(s); }},
        {QStringLiteral("module_setup"), kSetupHomeRoute, // permissions and role too
         [](const Session& s) { return new SetupHomePage(s); }},
        // From the grid without a control number, from a reminder with the run's.
        {QStringLiteral("module_production"), kProductionHomeRoute,
         [](const Session& s) { return new ProductionHomePage(s); },
         [](const Session& s, const std::optional<QString>& controlNo) {
             // An empty control number is passed on as it is, so the page itself has to handle a
             // reminder that names no run.
             return new ProductionHomePage(s, controlNo);
         }},
        {QStringLiteral("module_war_room"), kWarRoomRoute, [](const Session& s) { return new WarRoomPage(s); }},
        {QStringLiteral("module_exception"), kExceptionHomeRoute,
         [](const Session& s) { return new ExceptionHomePage(s); }},
        {QStringLiteral("module_machine_fault"), QString(), // unnamed so module homes skip it
         [](const Session& s) { return new MachineFaultHomePage(s); }},
        {QStringLiteral("production_abnormal_history"), kProductionAbnormalHistoryRoute, // permissions and role too
         [](const Session& s) { return new ProductionAbnormalHistoryPage(s); }},
        {QStringLiteral("module_stats"), kStatsHomeRoute, [](const Session& s) { return new StatsHomePage(s); }},
        {QStringLiteral("module_admin"), kAdminHomeRoute, [](const Session& s) { return new AdminHomePage(s); }},
        {QStringLiteral("field_work"), kFieldWorkRoute, // permissions and role too
         [](const Session& s) { return new FieldWorkPage(s); }},
        {QStringLiteral("job_qr_work"), kJobQrWorkRoute,
         [](const Session& s) { return new ScanJobPage(s, ScanJobDestination::area2Offline); }},
        {QStringLiteral("outsource_work"), kOutsourceWorkRoute,
         [](const Session& s) { return new ScanJobPage(s, ScanJobDestination::area1Other); }},
        {QStringLiteral("outsource_order"), kOutsourceOrderRoute, // language and cookie only
         [](const Session& s) { return new OutsourceOrderPage(s); }},
    };
    return openers;
}

namespace {

// The result points into the table's vector, so it must not be kept across a change that adds or
// removes lines. With a trigger listed twice, the first line wins; an unknown one gives null.
const HomeOpener* findOpener(const QString& trigger)
{
    const auto& openers = homeOpeners();
    const auto opener = std::find_if(openers.begin(), openers.end(),
                                     [&](const HomeOpener& candidate) { return candidate.trigger == trigger; });
    return opener == openers.end() ? nullptr : &*opener;
}

} // namespace

void openHomeFirstScreen(const QString& trigger, const Session& session, QWidget* anchor)
{
    const HomeOpener* opener = findOpener(trigger);
    if (!opener) {
        return;
    }
    if (!opener->factory) {
        SnackBar::show(anchor, [] { return kModuleNotAvailableText; });
        return;
    }
    // The navigator is checked before the factory runs, because the factory returns a new page
    // that nobody would take over if there were nowhere to push it.
    Navigator* navigator = appNavigator();
    if (!navigator) {
        return;
    }
    appPageRouteDetached(navigator, opener->factory(session), opener->routeName);
}

void openHomeFirstScreenWith(const QString& trigger, const Session& session, const std::optional<QString>& argument,
                             QWidget* anchor)
{
    const HomeOpener* opener = findOpener(trigger);
    if (!opener) {
        return;
    }
    // This tests the second factory alone. "module_stats" has just the plain one, so asking for it
    // here shows the not-available message although its card opens normally.
    if (!opener->factoryWithArgument) {
        SnackBar::show(anchor, [] { return kModuleNotAvailableText; });
        return;
    }
    Navigator* navigator = appNavigator();
    if (!navigator) {
        return;
    }
    appPageRouteDetached(navigator, opener->factoryWithArgument(session, argument), opener->routeName);
}
