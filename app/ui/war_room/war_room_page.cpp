/*
 * Keeps a live board of machines, drawn from the last dashboard that loaded. The constructor
 * builds the tiles, totals and hidden sections, renders once, starts the first load and then the
 * timer. Timer and refresh button both go through _load, where _inFlight lets one request run at a
 * time. _render writes the texts from _dashboard and _error and passes the machines to
 * _renderCards, which reuses the cards held in _cards by key. A card's opened signal leads to
 * _openDetail.
 */
#include "ui/war_room/war_room_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/war_room/war_room_text_keys.h"
#include "core/war_room/war_room_view_values.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"
#include "ui/war_room/war_room_department_section.h"
#include "ui/war_room/war_room_machine_card.h"
#include "ui/war_room/war_room_machine_detail_page.h"
#include "ui/war_room/war_room_summary_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read once, when a board is built, so a change does not reach boards already open.
std::chrono::milliseconds s_warRoomRefreshPeriod = WarRoomPage::kRefreshPeriod;

} // namespace

const QStringList& WarRoomPage::textKeys()
{
    return warRoomTextKeys();
}

void WarRoomPage::setRefreshPeriodForTests(std::chrono::milliseconds period)
{
    s_warRoomRefreshPeriod = period;
}

WarRoomPage::WarRoomPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(session.cookie, session.language)
    , _lang(session.language)
{
    setObjectName(QStringLiteral("warRoomPage"));
    _refresh = pageRefreshButton(this);
    connect(_refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{_refresh}, true});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // _renderBusy picks this page by index 1 and the loading view by index 0.
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* autoIcon = new QLabel(column);
    autoIcon->setPixmap(toolkitIcon(ToolkitIcon::Refresh, ThemeColor::secondaryText).pixmap(20, 20));
    header->addWidget(autoIcon);
    _autoRefresh = plainTextLabel(column, 14, QFont::Normal, ThemeColor::secondaryText);
    keepOnOneLine(_autoRefresh);
    header->addWidget(_autoRefresh, 1);
    _lastUpdated = plainTextLabel(column, 14, QFont::Normal, ThemeColor::mutedText, Qt::AlignRight | Qt::AlignVCenter);
    _lastUpdated->setObjectName(QStringLiteral("lastUpdated"));
    keepOnOneLine(_lastUpdated);
    header->addWidget(_lastUpdated, 1);
    layout->addLayout(header);

    auto* tiles = new QWidget(column);
    auto* tileRow = new WrapRowLayout(10, 10, tiles);
    for (WarRoomStatus status : kWarRoomTileStatuses) {
        auto* tile = new WarRoomSummaryTile(status, tiles);
        tileRow->addWidget(tile);
        // Each tile knows its status, so _render can fill the tiles without relying on their
        // order.
        _tiles.push_back(tile);
    }
    layout->addWidget(tiles);

    auto* totals = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, column);
    totals->setObjectName(QStringLiteral("totalsCard"));
    auto* totalsRow = new WrapRowLayout(24, 8, totals);
    totalsRow->setContentsMargins(16, 14, 16, 14);
    for (std::size_t index = 0; index < _totals.size(); ++index) {
        // The last of the four places is the read-only hint, the first three are figures: index 3
        // gives 3 + 1 == 4. _render fills the places by these same indexes.
        const bool hint = index + 1 == _totals.size();
        _totals[index] = plainTextLabel(totals, hint ? 14 : 16, hint ? QFont::Normal : QFont::Bold,
                                        hint ? ThemeColor::mutedText : ThemeColor::text);
        _totals[index]->setObjectName(hint ? QStringLiteral("readOnlyHint") : QStringLiteral("totalLine"));
        // Each figure stays whole on one line; the row wraps between them.
        _totals[index]->setWordWrap(hint);
        totalsRow->addWidget(_totals[index]);
    }
    layout->addWidget(totals);

    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    _errorLine->setMaximumLines(3);
    layout->addWidget(_errorLine);

    // _sections follows the order of kWarRoomDepartments. _render and _renderCards find a section
    // by its index, so both orders must stay the same. A section stays hidden until it has cards.
    for (WarRoomDepartment department : kWarRoomDepartments) {
        auto* section = new WarRoomDepartmentSection(department, column);
        section->hide();
        layout->addWidget(section);
        _sections.push_back(section);
    }
    layout->addSpacing(8);
    layout->addWidget(new BackToSystemHomeButton(NavStep::standard, column));
    layout->addStretch(1);

    _timer = new QTimer(this);
    _timer->setObjectName(QStringLiteral("refreshTimer"));
    _timer->setInterval(s_warRoomRefreshPeriod);
    connect(_timer, &QTimer::timeout, this, [this] { fireAndForget(_load()); });

    // All widgets and the timer exist by now, as _render and _load need the widgets. The timer
    // starts last; its first tick comes one full period later, since the opening load is made
    // here.
    _render();
    fireAndForget(_load(true));
    _timer->start();
}

QCoro::Task<void> WarRoomPage::_load(bool initial)
{
    // A dropped call is not made up for later. If a load takes 40 seconds at a period of 30, the
    // tick at 30 does nothing and the one at 60 starts the next load.
    if (_inFlight) {
        co_return;
    }
    _inFlight = true;
    // Only the opening load shows the loading view; later ones leave the board in view.
    if (initial) {
        _loading = true;
    }
    _renderBusy();
    // Turns null if the board is closed during a wait, so it is tested after each one before any
    // member is used.
    QPointer<WarRoomPage> self(this);
    co_await AppText::load(_lang, textKeys());
    if (!self) {
        co_return;
    }
    // A copy in the coroutine's frame, which stays valid if the board goes away during the
    // request.
    const WarRoomApi api = _api;
    try {
        WarRoomDashboard dashboard = co_await api.dashboard();
        if (!self) {
            co_return;
        }
        // A failed load skips this, so the board keeps its last good data and its server time
        // under the new error text.
        _dashboard = std::move(dashboard);
        _error.clear();
    } catch (const WarRoomApiException& error) {
        if (!self) {
            co_return;
        }
        _error = appText(error.messageKey);
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        _error = appText("war_room_load_failed");
    }
    _loading = false;
    // Must come before _render, which enables the refresh button according to this flag.
    _inFlight = false;
    _render();
}

void WarRoomPage::_renderBusy()
{
    _refresh->setEnabled(!_inFlight);
    _body->setCurrentIndex(_loading ? 0 : 1);
}

void WarRoomPage::_render()
{
    _renderBusy();
    _title->setText(appText("module_war_room"));
    _refresh->setToolTip(appText("war_room_refresh"));
    _autoRefresh->setText(appText("war_room_auto_refresh") + QStringLiteral("：30秒"));
    // Before the first reply there is no server time, and the line stays empty instead of showing
    // a label alone.
    _lastUpdated->setText(_dashboard.serverTime.isEmpty()
                              ? QString()
                              : appText("war_room_last_updated") + kFullWidthColon + _dashboard.serverTime);
    for (WarRoomSummaryTile* tile : _tiles) {
        tile->setValues(appText(warRoomStatusStyle(tile->status()).labelKey),
                        warRoomSummaryCount(_dashboard.summary, tile->status()));
    }
    // Counted from the machine list itself, while the tiles use the reply's summary and the next
    // two lines its figures for the day.
    _totals[0]->setText(appText("war_room_total_machines") + kFullWidthColon
                        + QString::number(_dashboard.machines.size()));
    _totals[1]->setText(appText("war_room_today_abnormal") + kFullWidthColon
                        + QString::number(_dashboard.todayAbnormalCount));
    _totals[2]->setText(appText("war_room_today_abnormal_time") + kFullWidthColon
                        + warRoomDuration(_dashboard.todayAbnormalSeconds));
    _totals[3]->setText(appText("war_room_read_only_hint"));
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    for (std::size_t index = 0; index < _sections.size(); ++index) {
        _sections[index]->setTitle(appText(warRoomDepartmentStyle(kWarRoomDepartments[index]).titleKey));
    }
    _renderCards();
    // The page keeps no pointer to these footers, so it searches all its descendants. They may
    // have been built before the texts were loaded and need them set again.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}

// Cards keep their machine: a card is made once, moved when the order changes and repainted
// only when its values changed, so an unchanged reply repaints none.
void WarRoomPage::_renderCards()
{
    const WarRoomBoardSections sections = warRoomBoardSections(_dashboard.machines);
    // Cards still in use move from _cards to kept, and what remains is surplus. With cards A, B
    // and C and a reply of B and D, B is moved, D is made, and A and C are removed.
    QHash<QString, WarRoomMachineCard*> kept;
    kept.reserve(_cards.size());
    for (std::size_t index = 0; index < sections.size(); ++index) {
        std::vector<WarRoomMachineCard*> ordered;
        ordered.reserve(sections[index].size());
        for (const WarRoomBoardCard& entry : sections[index]) {
            // take() removes the card as it returns it, and gives null for an unknown key. Keys
            // have to differ within a reply: a repeated one would find nothing left to take and
            // get a second card.
            WarRoomMachineCard* card = _cards.take(entry.key);
            if (!card) {
                card = new WarRoomMachineCard;
                // Connected only when the card is made; doing so for reused cards would open one
                // more page per click after each refresh.
                connect(card, &WarRoomMachineCard::opened, this, &WarRoomPage::_openDetail);
            }
            // Called for reused cards too, as setValues itself decides whether a repaint is
            // needed.
            card->setValues(entry.values);
            ordered.push_back(card);
            kept.insert(entry.key, card);
        }
        // Empty sections are arranged as well, so that their grid follows the reply before they
        // are hidden.
        _sections[index]->arrange(ordered);
        _sections[index]->setVisible(!ordered.empty());
    }
    for (WarRoomMachineCard* gone : std::as_const(_cards)) {
        // deleteLater waits for the event loop, so the card is hidden at once to vanish with this
        // render.
        gone->hide();
        gone->deleteLater();
    }
    _cards = std::move(kept);
}

void WarRoomPage::_openDetail(const QString& machineCode)
{
    // The detail page gets its own copy of the API object and loads by itself; the board's timer
    // is not stopped.
    appPageRouteDetached(this, new WarRoomMachineDetailPage(_api, machineCode, _lang));
}
