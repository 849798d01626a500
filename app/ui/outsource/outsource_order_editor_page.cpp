/*
 * Builds and runs the screen for one draft order. Text inputs write straight into `_draft`, and
 * `_render` writes its dates, title and enabled states back to the widgets. Prints and item edits
 * stop if `_busy` is set, copy what they need and hand a step to `_runBusy`, which holds the flag,
 * shows a failure and decides whether to read the items again. Steps raise `_writeAwaitingAnswer`
 * around server writes, so that a lost answer can be told from a failed print. The page may be
 * deleted during an await, so code that still needs it afterwards checks a QPointer first.
 */
#include "ui/outsource/outsource_order_editor_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/outsource/outsource_label_pdf.h"
#include "core/outsource/outsource_order_error.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/platform/pdf_printer.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_editor_item_card.h"
#include "ui/outsource/outsource_item_edit_dialog.h"
#include "ui/outsource/outsource_marks_in_flight.h"
#include "ui/outsource/vendor_chips.h"
#include "ui/platform/pdf_preview_page.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/date_field.h"
#include "ui/toolkit/date_picker.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/multi_line_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// One width for the header fields, so that they line up when the row wraps.
constexpr int kHeaderFieldWidth = 240;

// A template because the header mixes LabeledTextField and DateField; any type with `setLabel` and
// a parent constructor fits.
template <class Field>
Field* headerField(QWidget* parent, const char* name, const QString& label)
{
    auto* field = new Field(parent);
    field->setObjectName(QLatin1String(name));
    field->setLabel(label);
    field->setFixedWidth(kHeaderFieldWidth);
    return field;
}

// Sets just one of two dynamic properties, "filled" or "outlined", and does no styling here.
QPushButton* actionButton(QWidget* parent, const char* name, const QString& text, bool filled)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty(filled ? "filled" : "outlined", true);
    button->setMinimumHeight(44);
    return button;
}

// Both date pickers share these limits and button texts; only the start date and the help text
// differ. The start date goes through `outsourcePickerDate` first.
DatePickerRequest pickerRequest(QDate initial, const QString& help)
{
    return DatePickerRequest{outsourcePickerDate(initial), kOutsourcePickerFirstDay, kOutsourcePickerLastDay, help,
                             QStringLiteral(u"取消"),      QStringLiteral(u"確定")};
}

// A print's outcome over the editor, or over the screen on top once the user has left it.
void showEditorOutcome(QWidget* editor, QWidget* navigator, SnackBar::Words words)
{
    // Callers pass QPointers, so a deleted widget arrives as null. With both gone, the message is
    // dropped.
    if (QWidget* anchor = editor ? editor : navigator) {
        SnackBar::show(anchor, std::move(words));
    }
}

} // namespace

const QString& OutsourceOrderEditorPage::previewTitle()
{
    static const QString title = QStringLiteral(u"列印預覽");
    return title;
}

// The order of construction matters: `_rebuildItems` needs `_itemList`, and `_render` touches the
// header fields, the remarks, the cards and the three buttons, so it comes last. `_rebuildItems`
// can run before the remarks and buttons exist because `_renderCard` reads only the draft and
// `_busy`.
OutsourceOrderEditorPage::OutsourceOrderEditorPage(OutsourceOrderApi api, std::vector<OutsourceOrderItem> items,
                                                   QStringList vendorNames, QString defaultHandler, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
    , _vendorNames(std::move(vendorNames))
    , _draft(OutsourceOrderDraft::start(std::move(items), defaultHandler, taipeiToday()))
{
    setObjectName(QStringLiteral("outsourceOrderEditorPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("outsourceEditorColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _buildHeader(layout);
    _itemList = new CardFeed(8, column);
    layout->addWidget(_itemList);
    _rebuildItems();

    _remarks = new MultiLineField(3, column);
    _remarks->setObjectName(QStringLiteral("remarksField"));
    _remarks->setLabel(QStringLiteral(u"整單備註"));
    // QPlainTextEdit's signal carries no text, so the whole content is read at each change.
    connect(_remarks->input(), &QPlainTextEdit::textChanged, this,
            [this] { _draft.remarks = _remarks->input()->toPlainText(); });
    layout->addWidget(_remarks);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    _printLabelsButton = actionButton(column, "printLabelsButton", appText("outsource_order_print_labels"), false);
    _previewButton = actionButton(column, "previewButton", previewTitle(), false);
    _printFormButton = actionButton(column, "printFormButton", appText("outsource_order_print_form"), true);
    // The page's coroutines are started from plain slots, so nobody awaits them; failures of the
    // print steps are caught in `_runBusy`.
    connect(_printLabelsButton, &QPushButton::clicked, this, [this] { fireAndForget(_printLabels()); });
    connect(_previewButton, &QPushButton::clicked, this, [this] { fireAndForget(_preview()); });
    connect(_printFormButton, &QPushButton::clicked, this, [this] { fireAndForget(_printForm()); });
    for (QPushButton* button : {_printLabelsButton, _previewButton, _printFormButton}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    _render();
}

void OutsourceOrderEditorPage::_buildHeader(QVBoxLayout* column)
{
    // No parent is passed here; adding the card to the column's layout at the end gives it one.
    auto* card = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12);
    card->setObjectName(QStringLiteral("orderHeaderCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* fields = new WrapRowLayout(16, 12);
    layout->addLayout(fields);

    _vendor = headerField<LabeledTextField>(card, "vendorField", appText("outsource_order_vendor"));
    // Filled before the signal is connected, so setting the start value does not write back to the
    // draft. The handler field below does the same.
    _vendor->setText(_draft.vendor);
    connect(_vendor->input(), &QLineEdit::textChanged, this, [this](const QString& text) { _draft.vendor = text; });
    _process = headerField<LabeledTextField>(card, "processField", appText("outsource_order_process"));
    // The process cannot be typed over: it belongs to the items, and `_render` fills it from the
    // first one.
    _process->input()->setReadOnly(true);
    _processDate = headerField<DateField>(card, "processDateField", QStringLiteral(u"加工日期"));
    // The date fields only ask for a pick. The draft changes in the coroutine, and `_render` then
    // shows the new date.
    connect(_processDate, &DateField::pickRequested, this, [this] { fireAndForget(_pickProcessDate()); });
    _orderNo = headerField<LabeledTextField>(card, "orderNoField", QStringLiteral(u"加工單號"));
    connect(_orderNo->input(), &QLineEdit::textChanged, this, [this](const QString& text) { _draft.orderNo = text; });
    _dueDate = headerField<DateField>(card, "dueDateField", QStringLiteral(u"預交日"));
    connect(_dueDate, &DateField::pickRequested, this, [this] { fireAndForget(_pickDueDate()); });
    _handler = headerField<LabeledTextField>(card, "handlerField", QStringLiteral(u"經辦人"));
    _handler->setText(_draft.handler);
    connect(_handler->input(), &QLineEdit::textChanged, this, [this](const QString& text) { _draft.handler = text; });
    for (QWidget* field :
         std::initializer_list<QWidget*>{_vendor, _process, _processDate, _orderNo, _dueDate, _handler}) {
        fields->addWidget(field);
    }
    // Without vendor names there are no chips and `_chips` stays null, which `_render` checks. The
    // chips get the vendor input itself, so text they put there reaches the draft through the
    // textChanged connection above.
    if (!_vendorNames.isEmpty()) {
        _chips = new VendorChips(_vendorNames, _vendor->input(), card);
        layout->addWidget(_chips);
    }
    column->addWidget(card);
}

void OutsourceOrderEditorPage::_rebuildItems()
{
    // The feed calls this builder on later turns too, and it indexes `_draft.items` at that
    // moment. Code that replaces the items must therefore call `_rebuildItems` before it next
    // awaits, as both reload paths do unless they close the screen.
    _itemList->setCards(qsizetype(_draft.items.size()), [this](qsizetype index) {
        const OutsourceOrderItem& item = _draft.items[std::size_t(index)];
        auto* card = new OutsourceEditorItemCard(item);
        // The tick is tied to the item's id, not to its index. The connection ends when the card,
        // its sender, is destroyed, so the captured card pointer is valid whenever this runs.
        connect(card, &OutsourceEditorItemCard::tickToggled, this, [this, card, id = item.id](bool ticked) {
            // A refused tick (the 501st) springs back.
            if (!_draft.setTicked(id, ticked)) {
                card->showTicked(_draft.selected.contains(id));
            }
        });
        // Captures a copy of the item: `item` refers into the draft's vector, which a reload
        // replaces.
        connect(card, &OutsourceEditorItemCard::editRequested, this, [this, item] { fireAndForget(_editItem(item)); });
        // A card built late takes the state of that moment, because an earlier `_render` reached
        // only the cards that existed then.
        _renderCard(card, index);
        return card;
    });
}

// Brings the widgets in line with the draft and `_busy`; call it after either changes. The vendor,
// order number, handler and remarks texts are not written here, as those inputs are the source of
// the draft's values.
void OutsourceOrderEditorPage::_render()
{
    const bool locked = _draft.locked();
    // Locked lasts, busy passes. A registered order with nothing running has its fields off, yet
    // its print buttons on.
    const bool open = !locked && !_busy;
    // With no items left on a screen that could not close, the title and process keep their last
    // texts.
    if (!_draft.items.empty()) {
        const OutsourceOrderItem& first = _draft.items.front();
        // The title names the vendor stored in the first item, not what is typed in the vendor
        // field.
        _title->setText(
            first.processName + QStringLiteral(u"｜")
            + (first.vendorName.isEmpty() ? appText("outsource_order_unassigned_vendor") : first.vendorName));
        _process->setText(first.processName);
    }
    _processDate->setText(outsourceSlashDate(_draft.processDate));
    _dueDate->setText(_draft.dueDate);
    // While a print or an edit runs, what it sends must stay as it was taken.
    for (QWidget* field :
         std::initializer_list<QWidget*>{_vendor, _processDate, _orderNo, _dueDate, _handler, _remarks}) {
        field->setEnabled(open);
    }
    if (_chips) {
        // Hidden for good once the order is registered, but only disabled while a step runs, so
        // the layout does not jump during a print.
        _chips->setVisible(!locked);
        _chips->setEnabled(open);
    }
    // Of 300 items with 20 cards built, only those 20 are updated here; the others get their state
    // when built. The draft's size as second bound keeps the index inside `items`.
    const qsizetype shown = std::min<qsizetype>(_itemList->builtCount(), qsizetype(_draft.items.size()));
    for (qsizetype i = 0; i < shown; ++i) {
        // The cast relies on the builder in `_rebuildItems` making no other type of card.
        _renderCard(static_cast<OutsourceEditorItemCard*>(_itemList->card(i)), i);
    }
    for (QPushButton* button : {_printLabelsButton, _previewButton, _printFormButton}) {
        // Not tied to the lock: a registered order can still be previewed and printed again.
        button->setEnabled(!_busy);
    }
}

// `index` must be below the draft's item count. The tick is looked up by the item's id, so it does
// not depend on the order of the items.
void OutsourceOrderEditorPage::_renderCard(OutsourceEditorItemCard* card, qsizetype index)
{
    const bool open = !_draft.locked() && !_busy;
    card->showTicked(_draft.selected.contains(_draft.items[std::size_t(index)].id));
    card->tick()->setEnabled(open);
    card->editButton()->setEnabled(open);
}

// An empty optional means the draft may be printed; otherwise it holds the text key of the reason,
// shown at once.
bool OutsourceOrderEditorPage::_validatePrint()
{
    if (const std::optional<QString> refusal = _draft.printRefusal()) {
        _show([key = *refusal] { return appText(key); });
        return false;
    }
    return true;
}

// The ticked items and the texts are taken from the draft as this is called, before any wait.
QCoro::Task<QByteArray> OutsourceOrderEditorPage::_buildPdf() const
{
    return buildOutsourceOrderPdf(_draft.selectedItems(), _draft.voucherTexts());
}

void OutsourceOrderEditorPage::_show(SnackBar::Words words)
{
    SnackBar::show(this, std::move(words));
}

QCoro::Task<void> OutsourceOrderEditorPage::_runBusy(Step step)
{
    // Both pointers are taken before the step runs: once the page is deleted, its navigator can no
    // longer be looked up from it.
    QPointer<OutsourceOrderEditorPage> self(this);
    const QPointer<Navigator> navigator = Navigator::of(this);
    BusyScope busy(this, _busy);
    _render();
    bool reread = false;
    try {
        // The step closed the screen. The flag is kept so that no other action can start on a page
        // that is on its way out.
        if (co_await step()) {
            busy.keep();
            co_return;
        }
    } catch (const std::exception& error) {
        if (self) {
            _show([key = outsourceFailureKey(error)] { return appText(key); });
            // A write whose answer was lost may have been applied; a refusal, a print or a
            // document that failed changed nothing on the server. A registered order's items are
            // pending no more, so a lost labels mark reads nothing here: it is sent again with the
            // next voucher, and the orders screen reads its lists when the editor closes.
            reread = _writeAwaitingAnswer && !_draft.locked()
                && failedWrite<OutsourceOrderError>(error, "nas_connection_failed").outcomeUnknown;
        } else if (navigator) {
            // A print's marks outlast the screen; so does their failure. The orders screen reads
            // its lists once they are done.
            SnackBar::show(navigator, [key = outsourceFailureKey(error)] { return appText(key); });
        }
    }
    // Checked before any member is touched: the catch block above also runs when the page has
    // gone.
    if (!self) {
        co_return;
    }
    // A write that threw leaves this set. It is cleared only after the catch block has read it, so
    // that the next step starts clean.
    _writeAwaitingAnswer = false;
    // The reading waits until here because C++ allows no co_await inside a catch block.
    if (reread) {
        bool closed = false;
        try {
            closed = co_await _readAfterLostAnswer();
        } catch (const std::exception&) {
            // The write's failure stays on screen; so do the items as they were.
        }
        if (!self) {
            co_return;
        }
        if (closed) {
            busy.keep();
            co_return;
        }
    }
    // Released before `_render`, which would otherwise draw the fields and buttons as still
    // disabled.
    busy.release();
    _render();
}

// Compares the reloaded list with the draft first, because `keepReloaded` changes the items that
// `leftTheGroup` looks at. If the editor is not the top screen it cannot close, and goes on with
// the items that remain.
QCoro::Task<bool> OutsourceOrderEditorPage::_readAfterLostAnswer()
{
    QPointer<OutsourceOrderEditorPage> self(this);
    const OutsourceOrderListResult reloaded = co_await _api.load();
    if (!self) {
        co_return false;
    }
    // An order registered from the ticked items, or an item moved to another vendor: the orders
    // screen shows what became of them.
    if (_draft.leftTheGroup(reloaded.items) && _closeWithChange()) {
        co_return true;
    }
    _draft.keepReloaded(reloaded.items);
    if (_draft.items.empty() && _closeWithChange()) {
        co_return true;
    }
    _rebuildItems();
    co_return false;
}

QCoro::Task<void> OutsourceOrderEditorPage::_printForm()
{
    // Busy is tested first, so a click during a running step shows no refusal.
    if (_busy || !_validatePrint()) {
        co_return;
    }
    // What is printed is what gets registered.
    const Step step = [this, job = _draft.voucherJobName(), registration = _draft.registration()] {
        // The lambda is no coroutine itself; it calls one that takes its arguments by value. The
        // copies thus live in that coroutine's frame, whatever becomes of the lambda.
        return _printFormSteps(job, registration);
    };
    co_await _runBusy(step);
}

// Prints the voucher, then sends the marks still due. A first print without labels sends
// `markPrinted` only; with labels already printed, `markLabelsPrinted` follows. For an order that
// already has an id, `markPrinted` is skipped, and the labels mark is sent if `labelsPrinted` is
// set. Returns false throughout, as printing does not close the screen.
QCoro::Task<bool> OutsourceOrderEditorPage::_printFormSteps(QString jobName, OutsourceOrderRegistration registration)
{
    QPointer<OutsourceOrderEditorPage> self(this);
    const QByteArray pdf = co_await _buildPdf();
    // Left while the pages were being built: nothing has been printed, so nothing is registered.
    if (!self) {
        co_return false;
    }
    // The pages may come out after the user has left the screen: what was printed is registered
    // all the same, with what the screen held when printing began.
    const OutsourceMarksInFlight::Scope inFlight;
    // Copies, because the page may be deleted during the print. Below this point its members are
    // touched only when `self` is still set.
    const OutsourceOrderApi api = _api;
    const QPointer<Navigator> navigator = Navigator::of(this);
    std::optional<long long> orderId = _draft.orderId;
    const bool labelsPrinted = _draft.labelsPrinted;
    const bool printed = co_await PdfPrinter::instance().print(pdf, outsourceVoucherPageFormat(), jobName);
    // Not reported as printed: nothing is registered and no message appears.
    if (!printed) {
        co_return false;
    }
    if (!orderId) {
        if (self) {
            // Raised only now, so an exception from the print itself does not count as a lost
            // write. If the call throws, it stays set for `_runBusy` to see.
            _writeAwaitingAnswer = true;
        }
        orderId = co_await api.markPrinted(registration.itemIds, registration.vendorName, registration.processDate,
                                           registration.orderNo, registration.dueDate, registration.handlerName,
                                           registration.remarks);
        if (self) {
            _writeAwaitingAnswer = false;
            // Stored before the labels mark is sent. If that mark fails, `_runBusy` must find the
            // order locked, and the next print must not register it a second time.
            _draft.orderId = orderId;
            _render();
        }
    }
    if (!labelsPrinted) {
        showEditorOutcome(self, navigator, [] { return appText("outsource_order_printed"); });
        co_return false;
    }
    if (self) {
        _writeAwaitingAnswer = true;
    }
    co_await api.markLabelsPrinted(*orderId);
    if (self) {
        _writeAwaitingAnswer = false;
    }
    showEditorOutcome(self, navigator, [] { return appText("outsource_order_waiting_return"); });
    co_return false;
}

QCoro::Task<void> OutsourceOrderEditorPage::_printLabels()
{
    if (_busy || !_validatePrint()) {
        co_return;
    }
    // The values and the job name are taken before the wait, like the voucher's registration.
    const Step step = [this, values = _draft.labelValues(), job = _draft.labelJobName()] {
        return _printLabelSteps(values, job);
    };
    co_await _runBusy(step);
}

// Without an order id there is nothing to mark on the server, so the page only remembers that
// labels were printed and `_printFormSteps` sends the mark after registering. With an id the mark
// is sent at once.
QCoro::Task<bool> OutsourceOrderEditorPage::_printLabelSteps(QStringList values, QString jobName)
{
    QPointer<OutsourceOrderEditorPage> self(this);
    const QByteArray pdf = co_await buildOutsourceLabelPdf(values);
    if (!self) {
        co_return false;
    }
    // As for the voucher: the labels of a registered order are marked even when the screen has gone.
    const OutsourceMarksInFlight::Scope inFlight;
    const OutsourceOrderApi api = _api;
    const QPointer<Navigator> navigator = Navigator::of(this);
    const std::optional<long long> orderId = _draft.orderId;
    const bool printed = co_await PdfPrinter::instance().print(pdf, outsourceLabelPrintFormat(), jobName);
    if (!printed) {
        co_return false;
    }
    if (!orderId) {
        // When the page has gone, its draft has gone too, so there is nothing left to remember the
        // labels in.
        if (self) {
            _draft.labelsPrinted = true;
        }
        showEditorOutcome(self, navigator, [] { return appText("outsource_order_labels_print_success"); });
        co_return false;
    }
    if (self) {
        // Set before the write, so it still holds if the write throws.
        _draft.labelsPrinted = true;
        _writeAwaitingAnswer = true;
    }
    co_await api.markLabelsPrinted(*orderId);
    if (self) {
        _writeAwaitingAnswer = false;
    }
    showEditorOutcome(self, navigator, [] { return appText("outsource_order_waiting_return"); });
    co_return false;
}

// Runs outside `_runBusy`, as it changes neither the draft nor the server.
QCoro::Task<void> OutsourceOrderEditorPage::_preview()
{
    if (!_validatePrint()) {
        co_return;
    }
    // The builder owns copies of the items and texts, so the preview shows the draft as it was
    // when opened and needs nothing from this page.
    auto* page = new PdfPreviewPage(
        previewTitle(),
        [items = _draft.selectedItems(), texts = _draft.voucherTexts()] {
            return buildOutsourceOrderPdf(items, texts);
        },
        [](const std::exception& error) -> SnackBar::Words {
            // The key is worked out while the exception is alive; the returned words hold only the
            // key.
            return [key = outsourceFailureKey(error)] { return appText(key); };
        });
    co_await appPageRoute(this, page);
}

QCoro::Task<void> OutsourceOrderEditorPage::_pickProcessDate()
{
    if (_busy || _draft.locked()) {
        co_return;
    }
    QPointer<OutsourceOrderEditorPage> self(this);
    const DatePickerRequest request = pickerRequest(_draft.processDate, QStringLiteral(u"加工日期"));
    const std::optional<QDate> picked = co_await DatePicker::instance().pick(this, request);
    // An empty result means no date was picked. Busy and locked are tested again because either
    // may have changed while the picker was open.
    if (!picked || !self || _busy || _draft.locked()) {
        co_return;
    }
    _draft.processDate = *picked;
    _render();
}

QCoro::Task<void> OutsourceOrderEditorPage::_pickDueDate()
{
    if (_busy || _draft.locked()) {
        co_return;
    }
    QPointer<OutsourceOrderEditorPage> self(this);
    // The due date is kept as text, unlike the process date, so the picker's start day is worked
    // out from that text and today.
    const DatePickerRequest request =
        pickerRequest(outsourceDueDatePickerStart(_draft.dueDate, taipeiToday()), QStringLiteral(u"預交日"));
    const std::optional<QDate> picked = co_await DatePicker::instance().pick(this, request);
    if (!picked || !self || _busy || _draft.locked()) {
        co_return;
    }
    // Stored in the form the field shows, so `_render` passes it on unchanged.
    _draft.dueDate = outsourceSlashDate(*picked);
    _render();
}

QCoro::Task<void> OutsourceOrderEditorPage::_editItem(OutsourceOrderItem item)
{
    if (_busy || _draft.locked()) {
        co_return;
    }
    QPointer<OutsourceOrderEditorPage> self(this);
    const std::optional<OutsourceItemEdit> edit = co_await askOutsourceItemEdit(this, item, _vendorNames);
    // The same checks as before the dialog, since the page's state may have changed while it was
    // open.
    if (!edit || !self || _busy || _draft.locked()) {
        co_return;
    }
    // The quantity is checked against the item's source quantity. When it is refused, a message
    // appears, nothing is sent and the edit is dropped.
    const std::optional<long long> quantity = edit->checkedQuantity(item.sourceQuantity);
    if (!quantity) {
        _show([] { return appText("outsource_order_invalid_item"); });
        co_return;
    }
    const Step step = [this, item, edit = *edit, quantity = *quantity] { return _saveItem(item, edit, quantity); };
    co_await _runBusy(step);
}

// Saves the edit, then reads the list again, so the cards show what the server holds rather than
// what was typed.
QCoro::Task<bool> OutsourceOrderEditorPage::_saveItem(OutsourceOrderItem item, OutsourceItemEdit edit,
                                                      long long quantity)
{
    QPointer<OutsourceOrderEditorPage> self(this);
    // Trimmed before both the write and the comparison below: a stored "A" edited to "A " counts
    // as unchanged and keeps the screen open.
    const QString vendor = edit.vendorName.trimmed();
    _writeAwaitingAnswer = true;
    co_await _api.updateItem(item.id, vendor, edit.productSpec.trimmed(), quantity, edit.unit.trimmed(),
                             edit.itemNote.trimmed());
    if (!self) {
        co_return false;
    }
    // Cleared before the reload, so a failed read is not taken for a write whose answer was lost.
    _writeAwaitingAnswer = false;
    // A changed vendor moves the item to another group.
    if (vendor != item.vendorName && _closeWithChange()) {
        co_return true;
    }
    const OutsourceOrderListResult reloaded = co_await _api.load();
    if (!self) {
        co_return false;
    }
    _draft.keepReloaded(reloaded.items);
    // Nothing of the group pending any more: the orders screen shows what became of it.
    if (_draft.items.empty() && _closeWithChange()) {
        co_return true;
    }
    _rebuildItems();
    co_return false;
}

// On false the page is still open, so callers carry on and rebuild their items.
bool OutsourceOrderEditorPage::_closeWithChange()
{
    return popPage(this, true);
}
