#include "modules/home_openers.h"

#include "navigation/app_navigation.h"
#include "pages/erp_home_page.h"
#include "pages/scan_job_page.h"
#include "toolkit/snack_bar.h"

#include <algorithm>

// Shown by a card whose module this build does not have yet; the server has no text for it.
const QString kModuleNotAvailableText = QStringLiteral("此功能尚未開放");

std::vector<HomeOpener>& homeOpeners()
{
    // One line a card. A module wires its first screen by giving its line a factory; the
    // comments name the constructor values each first screen takes after lang and cookie.
    static std::vector<HomeOpener> openers{
        {QStringLiteral("module_erp"), kErpHomeRoute,
         [](const SessionValues& s) { return new ErpHomePage(s.lang, s.cookie, s.permissions, s.role); }},
        {QStringLiteral("module_packaging"), kPackagingHomeRoute, {}},
        {QStringLiteral("module_setup"), kSetupHomeRoute, {}},        // perms, role
        {QStringLiteral("module_production"), kProductionHomeRoute, {}},  // perms, role, no control no
        {QStringLiteral("module_war_room"), kWarRoomRoute, {}},
        {QStringLiteral("module_exception"), kExceptionHomeRoute, {}},
        {QStringLiteral("module_machine_fault"), QString(), {}},  // role, perms; unnamed so module homes skip it
        {QStringLiteral("production_abnormal_history"), kProductionAbnormalHistoryRoute, {}},  // perms, role
        {QStringLiteral("module_stats"), kStatsHomeRoute, {}},        // perms, role
        {QStringLiteral("module_admin"), kAdminHomeRoute, {}},        // perms, role
        {QStringLiteral("field_work"), kFieldWorkRoute, {}},          // perms, role
        {QStringLiteral("job_qr_work"), kJobQrWorkRoute,
         [](const SessionValues& s) {
             return new ScanJobPage(s.lang, s.cookie, s.permissions, s.role, ScanJobDestination::area2Offline);
         }},
        {QStringLiteral("outsource_work"), kOutsourceWorkRoute,
         [](const SessionValues& s) {
             return new ScanJobPage(s.lang, s.cookie, s.permissions, s.role, ScanJobDestination::area1Other);
         }},
        {QStringLiteral("outsource_order"), kOutsourceOrderRoute, {}},
    };
    return openers;
}

void openHomeFirstScreen(const QString& trigger, const SessionValues& session, QWidget* anchor)
{
    const auto& openers = homeOpeners();
    const auto opener = std::find_if(openers.begin(), openers.end(),
                                     [&](const HomeOpener& candidate) { return candidate.trigger == trigger; });
    if (opener == openers.end()) {
        return;
    }
    if (!opener->factory) {
        SnackBar::show(anchor, kModuleNotAvailableText);
        return;
    }
    Navigator* navigator = appNavigator();
    if (!navigator) {
        return;
    }
    appPageRouteDetached(navigator, opener->factory(session), opener->routeName);
}
