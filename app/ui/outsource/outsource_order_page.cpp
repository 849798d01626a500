/*
 * Lists the pending item groups and the opened orders in one card feed and runs their actions.
 * `_load` fills the page's lists or its error text, and `_render` turns that state into row
 * builders for the feed. Opening a group and deleting pending items share `_busy`, so they exclude
 * each other, while actions on opened orders are tracked in sets of order ids and can run side by
 * side. An action sets its mark, renders, awaits, checks that the page still exists, then clears
 * the mark and loads or renders again.
 */
#include "ui/outsource/outsource_order_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/outsource/outsource_order_reprint.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/outsource/outsource_group_card.h"
#include "ui/outsource/outsource_marks_in_flight.h"
#include "ui/outsource/outsource_order_card.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/outsource/pending_items_deletion_dialog.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The pale red of a failed load.
const QColor kErrorCardFill(0xFF, 0xEB, 0xEE);

// A call's result or its failure, so that both reads are awaited to their end.
template <typename T>
struct CallOutcome {
    // Exactly one of the two is set once `outcomeOf` has finished.
    std::optional<T> value;
    std::exception_ptr failure;
};

// Turns an exception into a value, so awaiting the first of two calls cannot throw and leave the
// second one unattended. The task is taken by value and lives in this coroutine's frame until it
// ends.
template <typename T>
QCoro::Task<CallOutcome<T>> outcomeOf(QCoro::Task<T> call)
{
    CallOutcome<T> outcome;
    try {
        outcome.value = co_await std::move(call);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// An exception_ptr can only be looked into by throwing it again. `failure` must not be null; an
// exception not derived from std::exception gets the general load message.
QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return outsourceFailureText(error);
    } catch (...) {
        return appText("outsource_order_load_failed");
    }
}

// A rounded panel of one fill with a text in it.
QFrame* textCard(QWidget* parent, const char* name, const QColor& fill, const QString& text, QFont::Weight weight,
                 Qt::Alignment alignment, const QColor& textColor = {})
{
    auto* card = new RoundedPanel(fill, ThemeColor::cardOutline, 12, parent);
    card->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    PlainTextLabel* label = plainTextLabel(card, 15, weight, textColor, alignment);
    // Each of these cards names its label the same; the card's own name tells them apart.
    label->setObjectName(QStringLiteral("cardText"));
    label->setText(text);
    layout->addWidget(label);
    return card;
}

// The text is looked up when the heading is built, so a later `_render` picks up texts loaded
// meanwhile.
PlainTextLabel* heading(QWidget* parent, const char* key)
{
    PlainTextLabel* label = plainTextLabel(parent, 18, QFont::Bold);
    label->setObjectName(QStringLiteral("sectionHeading"));
    label->setText(appText(key));
    return label;
}

} // namespace

const QStringList& OutsourceOrderPage::textKeys()
{
    // One string cut at the spaces: each piece but the last must end with a space, or two keys run
    // together. The list includes texts for the editor screen, which loads none itself.
    static const QStringList keys =
        QStringLiteral(
            "outsource_order outsource_order_desc outsource_order_pending "
            "outsource_order_opened outsource_order_opened_empty "
            "outsource_order_printed_at outsource_order_drawing_numbers "
            "outsource_order_control_numbers outsource_order_delete_pending "
            "outsource_order_delete_pending_confirm "
            "outsource_order_delete_pending_success outsource_order_delete "
            "outsource_order_delete_confirm outsource_order_delete_success "
            "outsource_order_delete_no_permission outsource_order_delete_failed "
            "dialog_cancel back_previous back_system_home outsource_order_empty outsource_order_unassigned_vendor "
            "outsource_order_vendor_required outsource_order_items "
            "outsource_order_edit_item outsource_order_vendor outsource_order_process "
            "outsource_order_product_spec outsource_order_quantity "
            "outsource_order_unit outsource_order_item_note outsource_order_save "
            "outsource_order_load_failed outsource_order_printed "
            "outsource_order_print_form outsource_order_print_labels "
            "outsource_order_labels_print_success outsource_order_label_pending "
            "outsource_order_labels_printed outsource_order_label_print_failed "
            "outsource_order_completed outsource_order_waiting_return "
            "outsource_order_reprint_form outsource_order_reprint_labels print_in_progress "
            "back_previous")
            .split(QLatin1Char(' '));
    return keys;
}

namespace {

QCoro::Task<void> openOrderEditor(QWidget* context, const OutsourceOrderApi& api, OutsourceOrderGroup group,
                                  QStringList vendors, QString currentUserName)
{
    // The group and the names are this coroutine's own copies, so they can be moved into the
    // editor.
    auto* editor =
        new OutsourceOrderEditorPage(api, std::move(group.items), std::move(vendors), std::move(currentUserName));
    // Resumes when the editor closes. Its result is not used, since `_openGroup` reads the lists
    // again in either case.
    co_await appPageRoute(context, editor);
    // A print may outlast the editor: the lists are read once what it printed is registered.
    co_await OutsourceMarksInFlight::settled();
}

} // namespace

// One opener shared by all pages and returned by reference, so assigning to it changes what a tap
// on a group runs. A replacement must finish only when its screen is done, because `_openGroup`
// reloads right after it.
OutsourceGroupOpener& OutsourceOrderPage::groupOpener()
{
    static OutsourceGroupOpener opener = openOrderEditor;
    return opener;
}

OutsourceOrderPage::OutsourceOrderPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie)
{
    setObjectName(QStringLiteral("outsourceOrderPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    _column = new QWidget;
    _column->setObjectName(QStringLiteral("outsourceOrderColumn"));
    auto* columnLayout = new QVBoxLayout(_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    _rows = new CardFeed(12, _column);
    columnLayout->addWidget(_rows);
    columnLayout->addStretch(1);
    _scroll = scrollingPageBody(this, _column, QMargins(16, 16, 16, 16));
    outer->addWidget(_scroll, 1);

    // Needs `_title`, `_rows` and `_scroll`, so it follows their creation. It puts the page's
    // frame up before the texts and lists have arrived.
    _render();
    fireAndForget(_prepare());
}

QCoro::Task<void> OutsourceOrderPage::_prepare()
{
    QPointer<OutsourceOrderPage> self(this);
    // Texts come before the lists, so that the rows `_load` renders are already in the session's
    // language.
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    co_await _load();
}

QCoro::Task<void> OutsourceOrderPage::_load()
{
    QPointer<OutsourceOrderPage> self(this);
    // Rendered at once, so the progress view takes the place of the old rows or of an earlier
    // error.
    _loading = true;
    _errorText.clear();
    _render();
    // Both reads run at once; the list's failure is the one shown.
    QCoro::Task<CallOutcome<OutsourceOrderListResult>> list = outcomeOf(_api.load());
    QCoro::Task<CallOutcome<std::vector<OutsourceOrderHistory>>> history = outcomeOf(_api.loadHistory());
    // Both tasks are awaited before the page is checked or a result used, so neither is dropped
    // while it runs.
    CallOutcome<OutsourceOrderListResult> listed = co_await std::move(list);
    CallOutcome<std::vector<OutsourceOrderHistory>> opened = co_await std::move(history);
    if (!self) {
        co_return;
    }
    _loading = false;
    // One failed read is enough to refuse both results. The previous lists stay in their members
    // but are hidden behind the error card.
    if (listed.failure || opened.failure) {
        _errorText = failureText(listed.failure ? listed.failure : opened.failure);
    } else {
        // Without a failure both values are set, so they can be read unchecked.
        _items = std::move(listed.value->items);
        _vendors = listed.value->vendors;
        _currentUserName = listed.value->currentUserName;
        _canDelete = listed.value->canDeleteOrder;
        _orders = std::move(*opened.value);
    }
    _render();
}

QCoro::Task<void> OutsourceOrderPage::_openGroup(OutsourceOrderGroup group)
{
    // `_busy` is shared with the deletion of pending items, so neither starts while the other
    // runs.
    if (_busy) {
        co_return;
    }
    QPointer<OutsourceOrderPage> self(this);
    // A second tap before the editor covers the screen opens no second editor.
    BusyScope busy(this, _busy);
    // Redraws the group cards with their delete buttons off.
    _render();
    co_await groupOpener()(this, _api, std::move(group), _vendors, _currentUserName);
    if (!self) {
        co_return;
    }
    // Released before the reload, whose rendering reads `_busy`; otherwise the new cards would
    // come with their delete buttons off.
    busy.release();
    co_await _load();
}

QCoro::Task<void> OutsourceOrderPage::_deletePendingGroup(OutsourceOrderGroup group)
{
    if (!_canDelete || _busy) {
        co_return;
    }
    QPointer<OutsourceOrderPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    // The dialog returns the ids to delete. An empty list means none were chosen: no call and no
    // message, only the buttons come back.
    const QList<long long> chosen = co_await choosePendingItemsToDelete(this, group.items);
    if (!self) {
        co_return;
    }
    if (!chosen.isEmpty()) {
        SnackBar::Words message;
        try {
            co_await _api.deletePending(chosen);
            message = [] { return appText("outsource_order_delete_pending_success"); };
        } catch (const std::exception& error) {
            message = [key = outsourceFailureKey(error)] { return appText(key); };
        }
        if (!self) {
            co_return;
        }
        SnackBar::show(this, std::move(message));
        // Read again after a failure as well, as the page cannot tell here how much was deleted.
        co_await _load();
        if (!self) {
            co_return;
        }
    }
    // Held across the reload, so no group can be opened from a list about to be replaced. The rows
    // `_load` built had deletion off, hence one more `_render`.
    busy.release();
    _render();
}

QCoro::Task<void> OutsourceOrderPage::_printHistoryForm(OutsourceOrderHistory order)
{
    // Refuses a second click on the same order and an order without items; another order may print
    // at the same time.
    if (_formIds.contains(order.id) || order.items.empty()) {
        co_return;
    }
    QPointer<OutsourceOrderPage> self(this);
    // Taken before `order` is moved into the print call; the id is needed afterwards to clear the
    // mark.
    const long long id = order.id;
    _formIds.insert(id);
    _render();
    std::optional<QString> failureKey;
    try {
        co_await reprintOutsourceVoucher(std::move(order));
    } catch (const std::exception& error) {
        failureKey = outsourceFailureKey(error);
    }
    // The set of marks has gone with the page, so there is nothing to clear.
    if (!self) {
        co_return;
    }
    if (failureKey) {
        SnackBar::show(this, [key = *failureKey] { return appText(key); });
    }
    // A reprint changes nothing in the lists, so rendering is enough and they are not read again.
    _formIds.remove(id);
    _render();
}

QCoro::Task<void> OutsourceOrderPage::_printLabels(OutsourceOrderHistory order)
{
    // An order without control numbers has no labels to print.
    if (_labelIds.contains(order.id) || order.controlNumbers.isEmpty()) {
        co_return;
    }
    QPointer<OutsourceOrderPage> self(this);
    const long long id = order.id;
    // Printed labels are registered even when the screen went meanwhile; its client may be gone.
    const OutsourceOrderApi api = _api;
    _labelIds.insert(id);
    _render();
    std::optional<QString> failureKey;
    // `sent` means the mark was about to be sent, `registered` that it was answered. A print that
    // was not carried out leaves both false, and only the button comes back. A failed print shows
    // its message without reading the lists. A mark whose answer was lost has `sent` true and
    // `registered` false, so it shows the message and reads them.
    bool registered = false;
    bool sent = false;
    bool reread = false;
    try {
        if (co_await reprintOutsourceLabels(std::move(order))) {
            sent = true;
            co_await api.markLabelsPrinted(id);
            registered = true;
        }
    } catch (const std::exception& error) {
        failureKey = outsourceFailureKey(error);
        // The printed mark may have been registered though its answer was lost.
        reread = sent && failedWrite<OutsourceOrderError>(error, "nas_connection_failed").outcomeUnknown;
    }
    if (!self) {
        co_return;
    }
    // Removed before `_load`, whose rendering would otherwise still show the spinner.
    _labelIds.remove(id);
    if (failureKey) {
        SnackBar::show(this, [key = *failureKey] { return appText(key); });
        if (reread) {
            co_await _load();
            co_return;
        }
    } else if (registered) {
        SnackBar::show(this, [] { return appText("outsource_order_waiting_return"); });
        co_await _load();
        co_return;
    }
    _render();
}

QCoro::Task<void> OutsourceOrderPage::_deleteOpenedOrder(OutsourceOrderHistory order)
{
    if (!_canDelete || _deletingIds.contains(order.id)) {
        co_return;
    }
    QPointer<OutsourceOrderPage> self(this);
    const bool confirmed = co_await showConfirmDialog(
        this, appText("outsource_order_delete"), appText("outsource_order_delete_confirm"), appText("dialog_cancel"),
        appText("outsource_order_delete"), ConfirmStyle::destructive);
    // The id enters the set only after the confirmation, so a second dialog for the same order
    // could have been confirmed meanwhile; hence the repeated test.
    if (!self || !confirmed || _deletingIds.contains(order.id)) {
        co_return;
    }
    const long long id = order.id;
    _deletingIds.insert(id);
    _render();
    std::optional<QString> failureKey;
    // Starts true because a successful deletion needs the reload too; only the catch block can
    // turn it off.
    bool reread = true;
    try {
        co_await _api.deleteHistory(id);
    } catch (const std::exception& error) {
        failureKey = outsourceFailureKey(error);
        // A refusal changed nothing; any other failure may hide a done deletion.
        reread = failedWrite<OutsourceOrderError>(error, "nas_connection_failed").outcomeUnknown;
    }
    if (!self) {
        co_return;
    }
    _deletingIds.remove(id);
    SnackBar::show(
        this, [failureKey] { return failureKey ? appText(*failureKey) : appText("outsource_order_delete_success"); });
    // After a refusal the lists still hold, so the card is only drawn again with its button back
    // on.
    if (!reread) {
        _render();
        co_return;
    }
    co_await _load();
}

void OutsourceOrderPage::_toggleExpanded(long long orderId)
{
    // `remove` tells whether the id was in the set. If it was not, the card was closed and this
    // tap opens it.
    const bool opens = !_expandedIds.remove(orderId);
    if (opens) {
        _expandedIds.insert(orderId);
    }
    const auto order = std::find_if(_orders.begin(), _orders.end(),
                                    [orderId](const OutsourceOrderHistory& entry) { return entry.id == orderId; });
    // With two pending groups the rows are description 0, pending heading 1, groups 2 and 3,
    // opened heading 4, so `_firstOrderRow` is 5 and the third order sits in row 7.
    const qsizetype row = _firstOrderRow + qsizetype(order - _orders.begin());
    // Falls back to a full render when the order has left the list, when no order rows are shown,
    // or when the feed has not built this row yet and there is no card to replace.
    if (order == _orders.end() || _firstOrderRow < 0 || row >= _rows->builtCount()) {
        _render();
        return;
    }
    // Only the tapped card is built again, in its place: the page stays where it is.
    QWidget* card = _orderCard(size_t(order - _orders.begin()));
    _rows->replaceCard(row, card);
    if (opens) {
        revealOpenedPart(card);
    }
}

// Adds the heading and then one of four things: progress, error, the empty note or the groups.
// Loading is tested first, so an error or old groups do not show during a read.
void OutsourceOrderPage::_renderPending(std::vector<BuildRow>& rows)
{
    rows.emplace_back([] { return heading(nullptr, "outsource_order_pending"); });
    if (_loading) {
        rows.emplace_back([] {
            QWidget* view = pageProgressView(nullptr);
            view->setObjectName(QStringLiteral("loadingIndicator"));
            return view;
        });
        return;
    }
    if (!_errorText.isEmpty()) {
        // Reads `_errorText` when the row is built, not now. That holds because `_load` renders
        // again after each change to it.
        rows.emplace_back([this] {
            return textCard(nullptr, "errorCard", kErrorCardFill, _errorText, QFont::Normal,
                            Qt::AlignLeft | Qt::AlignVCenter, ThemeColor::errorText);
        });
        return;
    }
    const std::vector<OutsourceOrderGroup> groups = outsourceOrderGroups(_items);
    if (groups.empty()) {
        rows.emplace_back([] {
            return textCard(nullptr, "pendingEmptyCard", ThemeColor::cardFill, appText("outsource_order_empty"),
                            QFont::Normal, Qt::AlignCenter);
        });
        return;
    }
    for (const OutsourceOrderGroup& group : groups) {
        // `groups` is local and the feed may build this row later, so the builder keeps its own
        // copy of the group. The handlers keep copies as well, and a reload does not change what a
        // running action works on.
        rows.emplace_back([this, group]() -> QWidget* {
            auto* card = new OutsourceGroupCard(group, _canDelete);
            card->setDeleteEnabled(!_busy);
            connect(card, &OutsourceGroupCard::tapped, this, [this, group] { fireAndForget(_openGroup(group)); });
            connect(card, &OutsourceGroupCard::deleteRequested, this,
                    [this, group] { fireAndForget(_deletePendingGroup(group)); });
            return card;
        });
    }
}

void OutsourceOrderPage::_renderOpened(std::vector<BuildRow>& rows)
{
    rows.emplace_back([] { return heading(nullptr, "outsource_order_opened"); });
    // Progress and errors are shown once, in the pending section. Returning here leaves
    // `_firstOrderRow` at -1, which tells `_toggleExpanded` that there are no order rows.
    if (_loading || !_errorText.isEmpty()) {
        return;
    }
    if (_orders.empty()) {
        rows.emplace_back([] {
            return textCard(nullptr, "openedEmptyCard", ThemeColor::cardFill, appText("outsource_order_opened_empty"),
                            QFont::Normal, Qt::AlignCenter);
        });
        return;
    }
    _firstOrderRow = qsizetype(rows.size());
    for (size_t index = 0; index < _orders.size(); ++index) {
        // Holds the index and reads `_orders` when built. `_load` replaces that list and renders
        // in the same turn, so an old index does not meet a new list.
        rows.emplace_back([this, index] { return _orderCard(index); });
    }
}

// Builds one card from the current marks and expanded state, for the feed as well as for
// `_toggleExpanded`. `index` must be inside `_orders`.
QWidget* OutsourceOrderPage::_orderCard(size_t index)
{
    const OutsourceOrderHistory& order = _orders[index];
    const OutsourceOrderMarks marks{_deletingIds.contains(order.id), _formIds.contains(order.id),
                                    _labelIds.contains(order.id)};
    auto* card = new OutsourceOrderCard(order, _canDelete, _expandedIds.contains(order.id), marks);
    // Toggling takes only the id, because it looks the order up in the current list; the actions
    // below carry a copy of the order, since a reload may replace the list while they wait.
    connect(card, &OutsourceOrderCard::tapped, this, [this, id = order.id] { _toggleExpanded(id); });
    connect(card, &OutsourceOrderCard::deleteRequested, this,
            [this, order] { fireAndForget(_deleteOpenedOrder(order)); });
    connect(card, &OutsourceOrderCard::reprintFormRequested, this,
            [this, order] { fireAndForget(_printHistoryForm(order)); });
    connect(card, &OutsourceOrderCard::reprintLabelsRequested, this,
            [this, order] { fireAndForget(_printLabels(order)); });
    return card;
}

void OutsourceOrderPage::_render()
{
    // Reset each time; only `_renderOpened` sets it again, and only when it adds order rows.
    _firstOrderRow = -1;
    // Set on each render, as the first one runs before the texts are loaded.
    _title->setText(appText("outsource_order"));
    // Read before `setCards` replaces the rows, which can change the scroll range and with it the
    // position.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // The whole column is one feed: a long list of either kind comes a screenful per turn.
    std::vector<BuildRow> rows;
    rows.emplace_back([] {
        return textCard(nullptr, "descriptionCard", ThemeColor::badgeFill, appText("outsource_order_desc"), QFont::Bold,
                        Qt::AlignCenter);
    });
    _renderPending(rows);
    _renderOpened(rows);
    rows.emplace_back([this]() -> QWidget* {
        auto* footer = new ErpNavFooter(NavStep::standard);
        footer->refreshTexts();
        return footer;
    });
    // Counted before the move below: the order in which arguments are evaluated is not fixed, so a
    // size taken inside the call could be that of an emptied vector.
    const auto count = qsizetype(rows.size());
    // The feed keeps the builders for its later turns, so the lambda owns the vector.
    _rows->setCards(count, [rows = std::move(rows)](qsizetype index) { return rows[size_t(index)](); });
    // The rows arrive in batches and the column may at first be shorter than the old position, so
    // the position is restored as the feed fills.
    restoreScrollAsFilled(_scroll, scrolled, _rows);
}
