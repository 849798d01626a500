/*
 * Shows the work-order menu once its texts are loaded. The constructor builds the page without
 * texts, and _render keeps the first page of _body up until _textsLoaded is set, then switches to
 * the second and builds the menu buttons anew. The refresh button runs the same load again;
 * _textsLoaded never goes back to false, so the old menu stays until the new texts are there. A
 * menu click opens a new page with this page's session.
 */
#include "ui/jobs/erp_home_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/create_job_page.h"
#include "ui/jobs/erp_home_menu_layout.h"
#include "ui/jobs/erp_menu_button.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/jobs/records_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/jobs/search_job_page.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

ErpHomePage::ErpHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
{
    setObjectName(QStringLiteral("erpHomePage"));
    // Refreshing loads the texts again while the menu stays.
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadTexts()); });
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true, {}});
    _title = frame.bar->titleLabel();
    _body = frame.body;

    auto* columnWidget = new QWidget;
    _column = new QVBoxLayout(columnWidget);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    _description = plainTextLabel(columnWidget, 15, QFont::Normal, ThemeColor::mutedText);
    _description->setAlignment(Qt::AlignHCenter);
    _column->addWidget(_description);
    _column->addSpacing(20);

    _menu = new QWidget(columnWidget);
    _menu->setObjectName(QStringLiteral("erpHomeMenu"));
    _menuLayout = newErpHomeMenuLayout(_menu);
    _column->addWidget(_menu);
    _column->addSpacing(12);
    _column->addWidget(new BackToSystemHomeButton(NavStep::standard, columnWidget));
    _column->addStretch(1);

    // Has to be the second page of _body, because _render selects index 1 for the loaded state.
    _body->addWidget(scrollingPageBody(_body, columnWidget, QMargins(24, 16, 24, 24)));

    _render();
    fireAndForget(_loadTexts());
}

// The menu keys here are the same as the row keys in _menuButtons, so a new entry needs its key in
// both places for its label to be loaded.
const QStringList& ErpHomePage::textKeys()
{
    static const QStringList keys =
        QStringList{
            QStringLiteral("module_erp"),   QStringLiteral("module_erp_desc"), QStringLiteral("scan_job"),
            QStringLiteral("search_job"),   QStringLiteral("create_job"),      QStringLiteral("photo_job"),
            QStringLiteral("view_records"),
        }
        + ErpNavFooter::textKeys();
    return keys;
}

QCoro::Task<void> ErpHomePage::_loadTexts()
{
    // Guards against the page being closed during the load; the members below are touched only if
    // it still exists.
    QPointer<ErpHomePage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // Set before _render, which would otherwise go on showing the first page of _body.
    _textsLoaded = true;
    _render();
}

// A row's key does three jobs: "scan_job" is the permission asked for, the text of the label and,
// as "scan_jobButton", the object name. Changing a key therefore changes all three.
std::vector<QWidget*> ErpHomePage::_menuButtons(QWidget* parent)
{
    struct Row {
        QString key;
        QIcon icon;
        std::function<void()> open; // none while the screen is not built
    };
    const QColor iconColor = palette().color(QPalette::Highlight);
    const std::vector<Row> rows{
        {QStringLiteral("scan_job"), toolkitIcon(ToolkitIcon::QrScanner, iconColor),
         [this] {
             // The only entry opened under a route name given here.
             appPageRouteDetached(this, new ScanJobPage(_session, ScanJobDestination::erpView), kErpScanJobRoute);
         }},
        {QStringLiteral("search_job"), toolkitIcon(ToolkitIcon::Search, iconColor),
         [this] { appPageRouteDetached(this, new SearchJobPage(_session)); }},
        {QStringLiteral("create_job"), toolkitIcon(ToolkitIcon::AddBox, iconColor),
         [this] { appPageRouteDetached(this, new CreateJobPage(_session)); }},
        {QStringLiteral("photo_job"), toolkitIcon(ToolkitIcon::PhotoCamera, iconColor),
         [this] { appPageRouteDetached(this, new PhotoJobPage(_session)); }},
        {QStringLiteral("view_records"), toolkitIcon(ToolkitIcon::Assignment, iconColor),
         [this] { appPageRouteDetached(this, new RecordsPage(_session)); }},
    };
    std::vector<QWidget*> entries;
    for (const Row& row : rows) {
        // An entry the user has no right to is not created at all, so the grid closes up instead
        // of showing a disabled button.
        if (!_session.can(row.key)) {
            continue;
        }
        auto* button = new ErpMenuButton(row.icon, appText(row.key), parent);
        button->setObjectName(row.key + QStringLiteral("Button"));
        // An empty std::function would throw when called, so a row without a target gets no
        // connection. The connection holds its own copy, which outlives the local rows.
        if (row.open) {
            connect(button, &QPushButton::clicked, this, row.open);
        }
        entries.push_back(button);
    }
    return entries;
}

void ErpHomePage::_render()
{
    _title->setText(_textsLoaded ? appText("module_erp") : QString());
    _body->setCurrentIndex(_textsLoaded ? 1 : 0);
    // Without texts there is nothing to label, so the menu is not built yet.
    if (!_textsLoaded) {
        return;
    }
    _description->setText(appText("module_erp_desc"));
    // takeAt hands over the item but not its widget's deletion, so both are deleted, the widget
    // first because it is reached through the item. Without this each refresh would add a second
    // set of buttons.
    while (QLayoutItem* item = _menuLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget* button : _menuButtons(_menu)) {
        _menuLayout->addWidget(button);
    }
    // Found by type, as the page holds no pointer to a footer.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
