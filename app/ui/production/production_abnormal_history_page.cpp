/*
 * Builds a filter form, two summary figures and a list of cards, and keeps them in step with one
 * set of fields. Actions change the fields and call _render, which rewrites the widgets; _load
 * turns the filter fields into a request and its reply into records, today's figures and the
 * manage flag. Picking a status or a date range sends no request by itself. The coroutines can
 * resume after the page is gone, so each holds a QPointer to it and tests that after a wait before
 * touching members.
 */
#include "ui/production/production_abnormal_history_page.h"

#include "core/auth/production_abnormal_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_abnormal_record.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_abnormal_card.h"
#include "ui/production/production_abnormal_detail_page.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// A summary card: its title above its figure.
TappableCard* summaryCard(QWidget* parent, PlainTextLabel*& title, PlainTextLabel*& value)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
    card->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    // title and value are references to the caller's pointers; the card owns the labels, and
    // _render later fills them through the page's fields.
    title = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    layout->addWidget(title);
    value = plainTextLabel(card, 24, QFont::Bold);
    keepOnOneLine(value);
    layout->addWidget(value);
    return card;
}

} // namespace

const QStringList& ProductionAbnormalHistoryPage::textKeys()
{
    return kProductionAbnormalHistoryLanguageKeys;
}

// Builds the widgets once, mostly without text, since _render sets the words and runs again
// whenever they may have changed. Field pointers must all be set before the load at the end,
// because _load calls _render before its first wait.
ProductionAbnormalHistoryPage::ProductionAbnormalHistoryPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("productionAbnormalHistoryPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _refresh = pageRefreshButton(this);
    connect(_refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    _bar = appNavBar(this, QString(), AppNavBarOptions{{_refresh}, true, NavStep::standard});
    outer->addWidget(_bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* summaries = new QWidget(column);
    auto* summaryRow = new WrapRowLayout(12, 12, summaries);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->addWidget(summaryCard(summaries, _countTitle, _countValue));
    summaryRow->addWidget(summaryCard(summaries, _timeTitle, _timeValue));
    _countValue->setObjectName(QStringLiteral("todayCount"));
    _timeValue->setObjectName(QStringLiteral("todayTime"));
    layout->addWidget(summaries);

    auto* panel = new TappableCard(ThemeColor::panelFill, ThemeColor::cardOutline, column);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 8, 12, 12);
    _filterToggle = new QPushButton(panel);
    _filterToggle->setObjectName(QStringLiteral("filterToggle"));
    _filterToggle->setFlat(true);
    _filterToggle->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold; font-size: 15px;"));
    panelLayout->addWidget(_filterToggle);
    _filterBody = new QWidget(panel);
    auto* filters = new QVBoxLayout(_filterBody);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(8);
    _search = new LabeledTextField(_filterBody);
    _search->setObjectName(QStringLiteral("searchField"));
    connect(_search->input(), &QLineEdit::returnPressed, this, [this] { fireAndForget(_load()); });
    filters->addWidget(_search);
    auto* choices = new QHBoxLayout;
    _statusLabel = plainTextLabel(_filterBody, 14);
    _statusLabel->setWordWrap(false);
    choices->addWidget(_statusLabel);
    _statusChoice = new QComboBox(_filterBody);
    _statusChoice->setObjectName(QStringLiteral("statusChoice"));
    // The order is shared with statusKeys in _render, which labels these items by index. The item
    // data is what goes into the filter, and the empty string at index 0 stands for all statuses.
    for (const char* status : {"", "open", "closed"}) {
        _statusChoice->addItem(QString(), QLatin1String(status));
    }
    // A choice only sets the filter; the next load uses it.
    connect(_statusChoice, &QComboBox::activated, this,
            [this](int index) { _status = _statusChoice->itemData(index).toString(); });
    choices->addWidget(_statusChoice);
    _rangeButton = new QPushButton(_filterBody);
    _rangeButton->setObjectName(QStringLiteral("rangeButton"));
    _rangeButton->setIcon(toolkitIcon(ToolkitIcon::CalendarMonth));
    _rangeButton->setProperty("outlined", true);
    connect(_rangeButton, &QPushButton::clicked, this, [this] { fireAndForget(_pickRange()); });
    choices->addWidget(_rangeButton, 1);
    filters->addLayout(choices);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    _clearButton = new QPushButton(_filterBody);
    _clearButton->setObjectName(QStringLiteral("clearButton"));
    connect(_clearButton, &QPushButton::clicked, this, [this] { _clearFilters(); });
    actions->addWidget(_clearButton);
    _applyButton = new QPushButton(_filterBody);
    _applyButton->setObjectName(QStringLiteral("applyButton"));
    _applyButton->setProperty("filled", true);
    connect(_applyButton, &QPushButton::clicked, this, [this] { fireAndForget(_load()); });
    actions->addWidget(_applyButton);
    filters->addLayout(actions);
    panelLayout->addWidget(_filterBody);
    connect(_filterToggle, &QPushButton::clicked, this, [this] {
        // isVisibleTo(this) tells whether the body would show if the page did, so the toggle does
        // not depend on the page itself being on screen. _render then picks the matching icon.
        _filterBody->setVisible(!_filterBody->isVisibleTo(this));
        _render();
    });
    layout->addWidget(panel);

    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    layout->addWidget(_errorLine);
    _spinner = pageProgressView(column);
    _spinner->setMinimumHeight(120);
    layout->addWidget(_spinner);
    _empty = plainTextLabel(column, 15, QFont::Normal, ThemeColor::mutedText, Qt::AlignCenter);
    _empty->setObjectName(QStringLiteral("emptyLine"));
    layout->addWidget(_empty);
    _list = new CardFeed(10, column);
    layout->addWidget(_list);
    _footer = new ModuleNavigationFooter({false, QString()}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Must stay last: the task runs at once up to its first wait, and that stretch already uses
    // the widgets made above.
    fireAndForget(_load());
}

bool ProductionAbnormalHistoryPage::_canDelete() const
{
    // Both the server's flag from the last successful reply and the session's own right are
    // needed. _canManage starts false, so no deletion is offered before a reply has arrived.
    return _canManage && canManageProductionAbnormal(_session);
}

QCoro::Task<void> ProductionAbnormalHistoryPage::_load()
{
    QPointer<ProductionAbnormalHistoryPage> self(this);
    // Loads may overlap (apply, Enter); the answer that arrives last is shown.
    ++_loadsRunning;
    // The old error goes away and the spinner appears before anything is awaited; with a load
    // counted as running, this render also empties the card list.
    _error.clear();
    _render();
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // The first render may have run before the texts were there, so the words are set again now.
    _render();
    // The filter is read after the text load, so whatever was typed or chosen during that wait is
    // included in the request.
    ProductionAbnormalHistoryFilter filter{_search->text(), _status, std::nullopt};
    if (_range) {
        filter.range = std::pair(_range->first, _range->last);
    }
    const auto query = productionAbnormalHistoryQuery(filter);
    try {
        const Json reply = co_await _api.abnormalHistory(query);
        if (!self) {
            co_return;
        }
        // The shape is checked before any field is assigned, so a reply that fails this check
        // leaves the previous records and figures as they were.
        jsonRequireListsOrAbsent(reply, {"items"}, "abnormal history");
        _records = jsonObjectList(reply, "items");
        _todayCount = jsonInt(reply, "today_abnormal_count");
        _todaySeconds = jsonInt(reply, "today_abnormal_seconds");
        _canManage = jsonFlag(reply, "can_manage", FlagRule::TrueOneOrTextOne);
    } catch (const std::exception& error) {
        // The failure may also arrive after the page is gone, so the pointer is tested here before
        // _error is written. Records are not cleared, so an earlier list reappears below the
        // error.
        if (self) {
            _error = productionAbnormalLoadErrorText(error);
        }
    }
    if (!self) {
        co_return;
    }
    // Reached after success and failure alike. With two overlapping loads the count goes from 2 to
    // 1 and the spinner stays; only the second answer brings it to 0 and lets the cards show.
    --_loadsRunning;
    _render();
}

void ProductionAbnormalHistoryPage::_clearFilters()
{
    _search->setText(QString());
    // Set by hand because the combo box's activated signal answers to the user only;
    // setCurrentIndex below does not trigger it.
    _status.clear();
    _statusChoice->setCurrentIndex(0);
    _range.reset();
    fireAndForget(_load());
}

QCoro::Task<void> ProductionAbnormalHistoryPage::_pickRange()
{
    QPointer<ProductionAbnormalHistoryPage> self(this);
    const QDate today = taipeiToday();
    // Opens on the current range, or on today alone when none is set. The limits follow the Taipei
    // date: on 14 March 2025 they are 1 January 2020 and 1 January 2026.
    const DateRangePickerRequest request{
        _range.value_or(DateRange{today, today}), QDate(today.year() - 5, 1, 1), QDate(today.year() + 1, 1, 1),
        appText("abnormal_history_date_range"),   appText("dialog_cancel"),      appText("save")};
    const std::optional<DateRange> picked = co_await DateRangePicker::instance().pick(this, request);
    if (!self || !picked) {
        co_return;
    }
    // A cancelled picker has already returned above, so the earlier range survives it. Rendering
    // here only puts the new dates on the button; the list waits for the next load.
    _range = picked;
    _render();
}

QCoro::Task<void> ProductionAbnormalHistoryPage::_openDetail(long long abnormalId)
{
    if (abnormalId <= 0 || _openingDetail) {
        co_return;
    }
    QPointer<ProductionAbnormalHistoryPage> self(this);
    {
        // The flag is handed to the scope for this block alone, so it covers the time the detail
        // page is open but not the reload that follows.
        BusyScope opening(this, _openingDetail);
        co_await appPageRoute(this, new ProductionAbnormalDetailPage(_session, _api, abnormalId));
    }
    if (!self) {
        co_return;
    }
    // The detail page may have corrected the record and returns nothing to say so, so the list is
    // read again after each visit.
    co_await _load();
}

QCoro::Task<void> ProductionAbnormalHistoryPage::_deleteRecord(long long abnormalId)
{
    // Checks the right again rather than relying on the card having offered the button, and
    // ignores a record whose deletion is already under way.
    if (abnormalId <= 0 || !_canDelete() || _deleting.contains(abnormalId)) {
        co_return;
    }
    QPointer<ProductionAbnormalHistoryPage> self(this);
    const bool confirmed = co_await showConfirmDialog(
        this, appText("abnormal_history_delete"), appText("abnormal_history_delete_confirm"), appText("dialog_cancel"),
        appText("abnormal_history_delete"), ConfirmStyle::destructive);
    // A second press may have been confirmed meanwhile; one deletion per record.
    if (!confirmed || !self || _deleting.contains(abnormalId)) {
        co_return;
    }
    // Marked only after the confirmation, so a cancelled dialog leaves nothing to undo. The render
    // turns this record's card to its running state.
    _deleting.insert(abnormalId);
    _render();
    SnackBar::Words message;
    // Done, or perhaps done: the list is read again.
    bool reread = true;
    try {
        const Json reply = co_await _api.deleteAbnormal(abnormalId);
        const QString key = jsonText(reply, "message_key").trimmed();
        // The server may name its own message; a missing or blank key falls back to the general
        // success text. The key is captured by value because the words are a callable that can
        // outlive this block.
        message = [key] { return appText(key.isEmpty() ? QStringLiteral("abnormal_history_delete_success") : key); };
    } catch (const std::exception& error) {
        const FailedWrite failed = failedWrite<ProductionApiException>(error, "abnormal_history_delete_failed");
        message = failed.words;
        // A definite failure keeps the list as it is, while an unknown outcome needs a fresh read
        // to show whether the record still exists.
        reread = failed.outcomeUnknown;
    }
    if (!self) {
        co_return;
    }
    SnackBar::show(this, message);
    if (reread) {
        // The id stays in _deleting during the reload, so a record that is still listed afterwards
        // shows as running, not as deletable, until the removal and render below.
        co_await _load();
        if (!self) {
            co_return;
        }
    }
    _deleting.remove(abnormalId);
    _render();
}

// Sets every text, icon and visibility from the current fields without fetching anything, so it
// can be called after any change of state.
void ProductionAbnormalHistoryPage::_render()
{
    const bool loading = _loadsRunning > 0;
    _bar->titleLabel()->setText(appText("production_abnormal_history"));
    _refresh->setEnabled(!loading);
    _countTitle->setText(appText("abnormal_history_today_count"));
    _countValue->setText(QString::number(_todayCount));
    _timeTitle->setText(appText("abnormal_history_today_time"));
    _timeValue->setText(productionAbnormalDuration(Json(_todaySeconds)));
    _filterToggle->setText(shownText(appText("abnormal_history_filters")));
    _filterToggle->setIcon(
        toolkitIcon(_filterBody->isVisibleTo(this) ? ToolkitIcon::RemoveCircleOutline : ToolkitIcon::Add));
    _search->setLabel(appText("abnormal_history_search_hint"));
    _statusLabel->setText(appText("abnormal_history_status"));
    // Must keep the order of the items added in the constructor: all, open, closed.
    const char* statusKeys[] = {"abnormal_history_status_all", "abnormal_history_status_open",
                                "abnormal_history_status_closed"};
    for (int index = 0; index < 3; ++index) {
        _statusChoice->setItemText(index, shownText(appText(statusKeys[index])));
    }
    _rangeButton->setText(_range ? productionAbnormalDayText(_range->first) + QStringLiteral(u" ～ ")
                                  + productionAbnormalDayText(_range->last)
                                 : shownText(appText("abnormal_history_date_range")));
    _clearButton->setText(shownText(appText("abnormal_history_clear")));
    _applyButton->setText(shownText(appText("abnormal_history_apply")));
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    _spinner->setVisible(loading);
    _empty->setText(appText("abnormal_history_empty"));
    // An empty list is announced only once no load is running, since the cards are also absent
    // while the spinner shows.
    _empty->setVisible(!loading && _records.empty());
    _footer->refreshTexts();
    _renderRecords();
}

void ProductionAbnormalHistoryPage::_renderRecords()
{
    // Cards are dropped while a load runs, so none can be tapped for a record that is about to be
    // replaced.
    if (_loadsRunning > 0) {
        _list->clear();
        return;
    }
    // The builder looks into _records by index, so the vector must not change under a filled list.
    // _load keeps to this: it renders with its count raised, which clears the list, before it
    // assigns new records.
    _list->setCards(qsizetype(_records.size()), [this](qsizetype index) {
        const Json& record = _records[size_t(index)];
        const long long id = jsonInt(record, "id");
        auto deletion = ProductionAbnormalCard::Delete::hidden;
        // An open pause never offers deletion, whatever the user's rights; an ended one offers it
        // to a manager, or shows it running while its id is in _deleting.
        if (!productionAbnormalIsOpen(record) && _canDelete()) {
            deletion = _deleting.contains(id) ? ProductionAbnormalCard::Delete::running
                                              : ProductionAbnormalCard::Delete::offered;
        }
        auto* card = new ProductionAbnormalCard(record, deletion);
        // The handlers capture the id by value, since the record reference ends with this call and
        // the tap comes later.
        connect(card, &ProductionAbnormalCard::tapped, this, [this, id] { fireAndForget(_openDetail(id)); });
        connect(card, &ProductionAbnormalCard::deletePressed, this, [this, id] { fireAndForget(_deleteRecord(id)); });
        return card;
    });
}
