/*
 * Shows the admin sections that the session may open as a grid of buttons, or a no-permission text
 * when there are none. The constructor builds the fixed widgets, renders once without loaded texts
 * and starts loading them; _render then runs again with the real labels. Clicking a button passes
 * its entry id to _open, which checks the permission again and gets the screen from screenFactory.
 * A new section thus needs both an entry in adminHomeEntries and a factory under the same id.
 */
#include "ui/admin/admin_home_page.h"

#include "core/admin/admin_text_keys.h"
#include "core/admin/permission_keys.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/exception_api.h"
#include "core/l10n/app_text.h"
#include "core/modules/home_modules.h"
#include "ui/admin/admin_info_page.h"
#include "ui/admin/admin_language_page.h"
#include "ui/admin/admin_machine_qr_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/admin_reminder_diag_page.h"
#include "ui/admin/employees_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/openers/exception_screens.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Also the upper limit for a button's height in _render, so raising the tile height here lets the
// buttons grow with it.
constexpr int kTileHeight = 56;
constexpr int kStackedButtonHeight = 48;

using ScreenFactory = std::function<QWidget*(const Session&)>;

// The screen each section opens.
ScreenFactory screenFactory(const QString& entryId)
{
    // Built once, on the first call. The factories capture nothing and get the session as an
    // argument, so they can outlive the page that first asked for them. The ids must equal those
    // of the home entries, or the button opens nothing.
    static const std::map<QString, ScreenFactory> factories{
        {QStringLiteral("people"),
         [](const Session& s) { return new EmployeesPage(s, QStringLiteral("admin_people"), false); }},
        {QStringLiteral("permissions"),
         [](const Session& s) { return new EmployeesPage(s, QStringLiteral("admin_permissions"), true); }},
        {QStringLiteral("language"), [](const Session& s) { return new AdminLanguagePage(s); }},
        {QStringLiteral("machines"), [](const Session& s) { return new AdminMachinesPage(s); }},
        {QStringLiteral("machine_qr"), [](const Session& s) { return new AdminMachineQrPage(s); }},
        {QStringLiteral("occupancy"), [](const Session& s) { return new AdminOccupancyClearPage(s); }},
        {QStringLiteral("ng"),
         [](const Session& s) {
             // This screen comes from a function that exceptionOptionsScreen returns, not from a
             // page class built here; kAdminHomeRoute is handed along with the API object.
             return exceptionOptionsScreen()(ExceptionApi(s.cookie, s.language), kAdminHomeRoute);
         }},
        {QStringLiteral("info"), [](const Session& s) { return new AdminInfoPage(s); }},
        {QStringLiteral("reminder_diag"), [](const Session& s) { return new AdminReminderDiagPage(s); }},
    };
    const auto found = factories.find(entryId);
    // An unknown id gives an empty function, which _open tests before calling.
    return found == factories.end() ? ScreenFactory() : found->second;
}

TileGridLayout* newAdminHomeMenuLayout(QWidget* parent)
{
    const TileGridMetrics metrics{.tileHeight = kTileHeight,
                                  .columnSpacing = 12,
                                  .rowSpacing = 12,
                                  .stackSpacing = 8,
                                  .stackSpacingAfterLast = true};
    // Chooses the column count from the width: 599 gives one column, 600 to 1099 give two, and
    // 1100 or more give three.
    return new TileGridLayout(
        metrics, [](int width) { return width >= 1100 ? 3
                                     : width >= 600   ? 2
                                                      : 1; }, parent);
}

} // namespace

const QStringList& AdminHomePage::textKeys()
{
    return kAdminTextKeys;
}

AdminHomePage::AdminHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _frame(this, {.footer = {.hideBack = true}})
{
    setObjectName(QStringLiteral("adminHomePage"));
    _noPermission = plainTextLabel(_frame.column(), 15);
    _noPermission->setObjectName(QStringLiteral("noPermissionText"));
    _frame.rows()->addWidget(_noPermission);
    _menu = new QWidget(_frame.column());
    _menu->setObjectName(QStringLiteral("adminHomeMenu"));
    _menuLayout = newAdminHomeMenuLayout(_menu);
    _frame.rows()->addWidget(_menu);
    _frame.rows()->addSpacing(16);

    // Has to follow the creation of the text, the menu and its layout, all of which _render uses.
    // It also comes before the load, so the page has content while the texts are on their way.
    _render();
    fireAndForget(_loadTexts());
}

QCoro::Task<void> AdminHomePage::_loadTexts()
{
    // The page can be closed while the texts load. The guard is checked before any member is
    // touched again, since the coroutine itself outlives the page.
    QPointer<AdminHomePage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // Set before rendering, because _render takes the title from this flag.
    _textsLoaded = true;
    _render();
}

std::vector<AdminHomeEntry> AdminHomePage::_visibleEntries() const
{
    // Keeps the order of adminHomeEntries, which becomes the order of the buttons.
    std::vector<AdminHomeEntry> visible;
    for (const AdminHomeEntry& entry : adminHomeEntries()) {
        // "module_admin" opens every section but occupancy clearing.
        const bool open = entry.permissionKey == QLatin1String(PermissionKeys::machineOccupancyManage)
            ? _session.can(entry.permissionKey)
            : hasAdminSection(entry.permissionKey, _session);
        if (open) {
            visible.push_back(entry);
        }
    }
    return visible;
}

void AdminHomePage::_open(const QString& entryId)
{
    // Works out the permitted entries afresh instead of relying on the button having been shown,
    // so an id outside them is ignored whoever calls this.
    const std::vector<AdminHomeEntry> visible = _visibleEntries();
    if (std::none_of(visible.begin(), visible.end(),
                     [&](const AdminHomeEntry& entry) { return entry.id == entryId; })) {
        return;
    }
    // A visible entry without a factory does nothing when clicked, where calling an empty
    // std::function would throw.
    if (const ScreenFactory factory = screenFactory(entryId)) {
        appPageRouteDetached(this, factory(_session));
    }
}

void AdminHomePage::_render()
{
    // The title stays empty until the texts are loaded.
    _frame.render(_textsLoaded ? appText("module_admin") : QString(), !_textsLoaded);
    // _render runs more than once, so the old buttons are cleared first; otherwise the second run
    // would add the sections again.
    clearRebuiltLayout(_menuLayout);
    const std::vector<AdminHomeEntry> visible = _visibleEntries();
    _noPermission->setText(appText("admin_no_permission"));
    // The text and the buttons exclude each other: it shows exactly when the loop below adds
    // nothing.
    _noPermission->setVisible(visible.empty());
    for (const AdminHomeEntry& entry : visible) {
        // 48 high when stacked; the grid stretches tiles to 56.
        QPushButton* button = fullWidthButton(_menu, appText(entry.labelKey), kStackedButtonHeight, "outlined");
        button->setMinimumHeight(kStackedButtonHeight);
        button->setMaximumHeight(kTileHeight);
        button->setObjectName(entry.id + QStringLiteral("Button"));
        // The click handler keeps its own copy of the id, because entry refers into a local vector
        // that is gone when _render returns.
        const QString id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] { _open(id); });
        _menuLayout->addWidget(button);
    }
}
