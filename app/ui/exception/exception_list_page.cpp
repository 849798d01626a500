/*
 * Lists NG records, narrowed by type, drawing and person, and lets the user open a record or void
 * it from its card. _load() builds the query from the filter fields, replaces _records and has
 * _renderRecords() build the cards, while _render() refreshes texts, status line and button
 * states. The cards' handlers find their record by its index in _records, so the list may be
 * replaced only together with the cards. Returning from the detail page and a successful void both
 * lead to a new _load().
 */
#include "ui/exception/exception_list_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "core/exception/exception_language_keys.h"
#include "core/exception/ng_call_outcome.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/exception/exception_home_page.h"
#include "ui/exception/ng_filter_fields.h"
#include "ui/exception/ng_record_card.h"
#include "ui/exception/ng_record_void.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

const QStringList& ExceptionListPage::textKeys()
{
    // A void reads the order first and may say what became of an NG entry lost before.
    static const QStringList keys = kExceptionLanguageKeys + machineNameTextKeys() + ngEntrySettledTextKeys();
    return keys;
}

// Builds the widgets once and starts the first load. Refresh and apply both run _load(), which
// reads the filter fields itself, so neither has to pass anything on.
ExceptionListPage::ExceptionListPage(ExceptionApi api, QString type, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
    , _type(std::move(type))
{
    setObjectName(QStringLiteral("exceptionListPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    _column = new QWidget;
    QWidget* column = _column;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    _scroll = scrollingPageBody(this, column, QMargins(16, 16, 16, 8));
    outer->addWidget(_scroll, 1);

    _filterFields = new NgFilterFields(column);
    layout->addWidget(_filterFields);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _apply = new QPushButton(column);
    _apply->setObjectName(QStringLiteral("applyFilterButton"));
    _apply->setProperty("filled", true);
    _clear = new QPushButton(column);
    _clear->setObjectName(QStringLiteral("clearFilterButton"));
    _clear->setProperty("outlined", true);
    buttons->addWidget(_apply);
    buttons->addWidget(_clear);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(_apply, &QPushButton::clicked, this, [this] { fireAndForget(_load()); });
    connect(_clear, &QPushButton::clicked, this, [this] { fireAndForget(_clearFilters()); });

    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    revealWhenShown(_errorLine);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    _errorLine->setMaximumLines(3);
    layout->addWidget(_errorLine);
    _recordsStatus = new QVBoxLayout;
    layout->addLayout(_recordsStatus);
    _recordsFeed = new CardFeed(10, column);
    layout->addWidget(_recordsFeed);
    layout->addStretch(1);

    // Below the scrolling list, always in view.
    _footer = new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.moduleHomeRoute = kExceptionHomeRoute}, this);
    auto* footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(16, 0, 16, 0);
    footerBox->addWidget(_footer);
    outer->addLayout(footerBox);

    _render();
    fireAndForget(_load());
}

// The records are handed to a worker to be freed, so that closing the page with a long list does
// not hold up the UI thread.
ExceptionListPage::~ExceptionListPage()
{
    freeOnWorker(std::move(_records));
}

// Any type other than the two named ones, the empty one included, gets the general title.
QString ExceptionListPage::_pageTitle() const
{
    if (_type == QLatin1String("setup")) {
        return appText("exc_setup_ng");
    }
    if (_type == QLatin1String("production")) {
        return appText("exc_production_ng");
    }
    return appText("exc_all");
}

// Only filled fields go into the query, so a blank one does not restrict the list. Type "setup",
// drawing " A1 " and an empty person give {"type": "setup", "drawing_no": "A1"}.
Json ExceptionListPage::_filters() const
{
    Json filters = Json::object();
    if (!_type.isEmpty()) {
        filters["type"] = toStd(_type);
    }
    if (const QString drawing = _filterFields->drawing()->text().trimmed(); !drawing.isEmpty()) {
        filters["drawing_no"] = toStd(drawing);
    }
    if (const QString person = _filterFields->person()->text().trimmed(); !person.isEmpty()) {
        filters["operator"] = toStd(person);
    }
    return filters;
}

// A call made while another load runs is dropped. The filters are read only after the texts have
// loaded, so the query uses the fields as they stand then.
QCoro::Task<void> ExceptionListPage::_load()
{
    if (_loadInFlight) {
        co_return;
    }
    BusyScope inFlight(this, _loadInFlight);
    QPointer<ExceptionListPage> self(this);
    // Taken before _render() empties the feed, because the shorter content would move the scroll
    // bar and lose the position.
    const int scrolled = _scroll->verticalScrollBar()->value();
    _loading = true;
    _error.clear();
    _render();
    co_await AppText::load(_api.language(), textKeys());
    if (!self) {
        co_return;
    }
    QCoro::Task<Json> request = _api.list(_filters());
    auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    _loading = false;
    // After a failed call or an "items" that is no list, the old records stay and are drawn again
    // under the error line. A null "items" is not treated as an error.
    if (!outcome.done) {
        _error = outcome.failure();
    } else if (const Json& items = jsonMember(*outcome.reply, "items"); !items.is_null() && !items.is_array()) {
        _error = appText("nas_connection_failed");
    } else {
        // The new list is taken out of the reply, which is why `outcome` is not const, and the old
        // one is freed on a worker. `items` must not be used after this.
        freeOnWorker(std::exchange(_records, takeJsonObjectList(*outcome.reply, "items")));
    }
    _render();
    // The loading state emptied the feed, so the cards are built again even when the records did
    // not change.
    _renderRecords(scrolled);
}

QCoro::Task<void> ExceptionListPage::_clearFilters()
{
    _filterFields->drawing()->clear();
    _filterFields->person()->clear();
    co_await _load();
}

// Takes the record by value: it lives in the coroutine while a load may replace the list it came
// from. The list is reloaded on return whatever was done there, as the detail page can void or
// correct the record.
QCoro::Task<void> ExceptionListPage::_openDetail(Json record)
{
    QPointer<ExceptionListPage> self(this);
    QCoro::Task<QVariant> detail =
        appPageRoute(this, new ExceptionDetailPage(_api, jsonText(record, "ng_type"), jsonInt(record, "id", 0)));
    co_await std::move(detail);
    if (self) {
        co_await _load();
    }
}

// The record is a copy here too. Nothing happens if it yields no void target or another void is
// still running.
QCoro::Task<void> ExceptionListPage::_voidFromList(Json record)
{
    const std::optional<NgVoidTarget> target = ngVoidTarget(record);
    if (!target || _voiding) {
        co_return;
    }
    // One void at a time: every void button stays off until this one is answered.
    BusyScope busy(this, _voiding);
    _render();
    QPointer<ExceptionListPage> self(this);
    // The shown quantity wins over the plain one, and "0" stands in when both are missing: no
    // "display_quantity" and a "quantity" of 4 give "4".
    const Json& quantity = firstPresent(record, {"display_quantity", "quantity"});
    NgRecordVoid voiding{record, target->id, NgOrder::ofNgType(target->ngType, jsonText(record, "control_no")),
                         quantity.is_null() ? QStringLiteral("0") : jsonText(quantity)};
    // The callback frees the void buttons before the coroutine ends. It refers to the local
    // `busy`, so it may run only while voidNgRecord() is being awaited.
    QCoro::Task<bool> voided = voidNgRecord(this, _api, std::move(voiding), [this, &busy] {
        busy.release();
        _render();
    });
    if (co_await std::move(voided) && self) {
        co_await _load();
    }
}

// Refreshes all but the cards' content, which only _renderRecords() builds. While loading it
// replaces the cards with the progress view and returns early.
void ExceptionListPage::_render()
{
    _title->setText(_pageTitle());
    _filterFields->refreshTexts();
    _apply->setText(shownText(appText("exc_apply_filter")));
    _clear->setText(shownText(appText("exc_clear_filter")));
    _apply->setEnabled(!_loading);
    _clear->setEnabled(!_loading);
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    _footer->refreshTexts();

    clearRebuiltLayout(_recordsStatus);
    if (_loading) {
        _recordsFeed->clear();
        _recordsStatus->addWidget(pageProgressView(_column));
        return;
    }
    // Also true when the first load failed, so the empty line can appear together with the error
    // line.
    if (_records.empty()) {
        PlainTextLabel* empty = plainTextLabel(_column, 15, QFont::Normal, ThemeColor::mutedText, Qt::AlignCenter);
        empty->setObjectName(QStringLiteral("emptyLine"));
        empty->setText(appText("exc_empty"));
        _recordsStatus->addWidget(empty);
    }
    // The cast holds because _renderRecords() puts nothing but NgRecordCard into this feed.
    for (QWidget* card : _recordsFeed->cards()) {
        static_cast<NgRecordCard*>(card)->setVoidEnabled(!_voiding);
    }
}

// Builds one card for each record and goes back to the scroll position that _load() noted.
void ExceptionListPage::_renderRecords(int scrolled)
{
    _recordsFeed->setCards(qsizetype(_records.size()), [this](qsizetype index) {
        auto* card = new NgRecordCard(_records[size_t(index)]);
        // Set at creation too, so that a card built while a void is running starts with its button
        // off.
        card->setVoidEnabled(!_voiding);
        // By place, not a copy of the record: the cards go whenever the records are replaced.
        const size_t at = size_t(index);
        connect(card, &NgRecordCard::tapped, this, [this, at] { fireAndForget(_openDetail(_records.at(at))); });
        connect(card, &NgRecordCard::voidRequested, this,
                [this, at] { fireAndForget(_voidFromList(_records.at(at))); });
        return card;
    });
    // The position can be reached only once enough cards are in the feed, so the feed is passed
    // along with it.
    restoreScrollAsFilled(_scroll, scrolled, _recordsFeed);
}
