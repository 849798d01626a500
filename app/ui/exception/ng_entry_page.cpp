/*
 * Registers NG quantities for an order, lists the order's records and voids them. start() must
 * follow construction: it draws the page and begins loading texts and reasons. Saving and voiding
 * take a pass from OrderNgLedger before they send; a valid payload then closes the page with that
 * payload as its result. A refusal leads to a reread, a lost answer to _settleLostWrite, which
 * holds the ledger against the records just read. What a reread brought waits in _reread until
 * mayPop hands it to the screen beneath.
 */
#include "ui/exception/ng_entry_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/exception/ng_void_confirmation.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The quantity a record shows: display_quantity, else quantity; null when neither is there.
const Json& recordQuantity(const Json& record)
{
    return firstPresent(record, {"display_quantity", "quantity"});
}

} // namespace

NgEntryPage::NgEntryPage(Module module, QWidget* parent)
    : QWidget(parent)
    , _module(std::move(module))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _bar = appNavBar(this, QString());
    outer->addWidget(_bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _drawingLine = plainTextLabel(column, 18, QFont::Bold);
    _drawingLine->setObjectName(QStringLiteral("drawingLine"));
    layout->addWidget(_drawingLine);
    _closedLine = plainTextLabel(column, 16, QFont::Bold, ThemeColor::errorText);
    _closedLine->setObjectName(QStringLiteral("closedLine"));
    _closedLine->hide();
    layout->addWidget(_closedLine);
    _reasonCaption = plainTextLabel(column, 15, QFont::Bold);
    layout->addWidget(_reasonCaption);
    _reasons = new QVBoxLayout;
    _reasons->setContentsMargins(0, 0, 0, 0);
    _reasons->setSpacing(4);
    layout->addLayout(_reasons);

    // Built once: what the user typed survives every redraw.
    _quantityField = new LabeledTextField(column);
    _quantityField->setObjectName(QStringLiteral("quantityField"));
    _quantityField->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    _quantityField->setText(QStringLiteral("1"));
    layout->addWidget(_quantityField);
    _noteField = new LabeledTextField(column);
    _noteField->setObjectName(QStringLiteral("noteField"));
    layout->addWidget(_noteField);
    _confirmButton = fullWidthButton(column, QString(), 48, "filled");
    _confirmButton->setObjectName(QStringLiteral("confirmButton"));
    connect(_confirmButton, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    layout->addWidget(_confirmButton);

    _records = new QVBoxLayout;
    _records->setContentsMargins(0, 12, 0, 0);
    _records->setSpacing(0);
    layout->addLayout(_records);
    _footer = new ModuleNavigationFooter({false, _module.homeRoute}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);
}

// A WriteOutcome has three readings: a valid payload means success, no payload means refused, and
// no payload with the last flag set means the answer was lost and the server may have applied the
// write.
NgEntryPage::WriteOutcome NgEntryPage::WriteOutcome::refused(const QString& key)
{
    return {QVariant(), key, false};
}

NgEntryPage::WriteOutcome NgEntryPage::WriteOutcome::lostAnswer()
{
    return {QVariant(), QStringLiteral("system_connection_failed"), true};
}

void NgEntryPage::start()
{
    // What a read found not received is entered again with one press.
    if (const std::optional<NgAddition> refill = OrderNgLedger::instance().takeRefill(ngOrder())) {
        // Only the id is known at this point. _other and the checked row follow in _load, once the
        // options are there.
        _chosen = refill->optionId;
        _quantityField->setText(QString::number(refill->quantity));
    }
    _render();
    fireAndForget(_load());
}

// Does nothing by default. _renderRecords connects taps and the edit button to it only where
// correctsRecords() holds.
void NgEntryPage::correctRecord(const Json&)
{
}

// Waits for the ledger to be restored first, since a pass given earlier would ignore writes it had
// not yet brought back. An empty result also stands for a page that is gone, so callers must test
// their own pointer before they act on it.
QCoro::Task<std::optional<NgGatePass>> NgEntryPage::writePass()
{
    QPointer<NgEntryPage> self(this);
    co_await OrderNgLedger::instance().restored();
    if (!self) {
        co_return std::nullopt;
    }
    co_return OrderNgLedger::instance().pass(ngOrder());
}

QCoro::Task<void> NgEntryPage::_load()
{
    QPointer<NgEntryPage> self(this);
    co_await AppText::load(_module.language, _module.textKeys);
    if (!self) {
        co_return;
    }
    _render();
    // The handler below touches no member on purpose of safety in lifetime: a failure can arrive
    // after the page was destroyed, and the pointer is not tested on that path.
    try {
        std::vector<Json> options = co_await fetchOptions();
        if (!self) {
            co_return;
        }
        _options = std::move(options);
        // Settles _other for a choice made before the options arrived, as start() does with a
        // refill; otherwise the note field would stay hidden for an "other" reason.
        for (const Json& option : _options) {
            if (_chosen && jsonInt(option, "id") == *_chosen) {
                _other = jsonFlag(option, "is_other", FlagRule::TrueOnly);
            }
        }
        // The rows must exist before _render, because _showChosenReason checks the ones it finds
        // in the layout.
        _renderReasons();
        _render();
    } catch (const std::exception&) {
        // No reasons: saving asks for one.
    }
}

void NgEntryPage::_chooseReason(const Json& option)
{
    // _chosen and _other belong together: the id is what gets sent, the flag decides whether the
    // note field shows.
    _chosen = jsonInt(option, "id");
    _other = jsonFlag(option, "is_other", FlagRule::TrueOnly);
    _render();
}

// Empty when nothing is chosen, and also when the chosen id is not among _options, as with a
// refill whose reasons failed to load.
QString NgEntryPage::_chosenReasonName() const
{
    for (const Json& option : _options) {
        if (_chosen && jsonInt(option, "id") == *_chosen) {
            return jsonText(option, "name");
        }
    }
    return QString();
}

QCoro::Task<void> NgEntryPage::_save()
{
    if (writing() || orderClosed()) {
        co_return;
    }
    QPointer<NgEntryPage> self(this);
    std::optional<NgGatePass> pass = co_await writePass();
    // Tested again because of the wait: two quick presses can both get past the first test, as
    // _busy is set only further down. From here to that point the path with a pass does not
    // suspend, so the second press finds the flag set.
    if (!self || writing() || orderClosed()) {
        co_return;
    }
    // No pass means an earlier write is still unsettled. The records are read instead, and this
    // entry is not sent; the user has to press again.
    if (!pass) {
        co_await _readAfterLostWrite();
        co_return;
    }
    const NgCountRuling quantity = ngCount().entry(_quantityField->text());
    if (quantity.refusal == NgCountRuling::Refusal::notACount) {
        SnackBar::show(this, [] { return appText("setup_ng_qty_invalid"); });
        co_return;
    }
    // Judged before the reason, so a zero needs none: with "0" and no reason chosen the page says
    // that nothing was registered and closes without a result.
    if (quantity.refusal == NgCountRuling::Refusal::zero) {
        SnackBar::show(this, [] { return appText("ng_not_registered"); });
        _close(QVariant());
        co_return;
    }
    if (!_chosen) {
        SnackBar::show(this, [] { return appText("setup_ng_reason_required"); });
        co_return;
    }
    // Not a count and zero were handled above, so a ruling that still lacks a count is one over
    // the limit. It comes after the reason test, so a missing reason is reported first.
    if (!quantity.count) {
        SnackBar::show(this, [key = ngExceedsKey()] { return appText(key); });
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    // Filled before the request goes out, so the ids are those of the records known before this
    // addition. The pass and the addition are moved into the call and must not be used afterwards.
    NgAddition addition{ngRecordIds(ngRecords()), bookedRunId(), *_chosen, _chosenReasonName(), 0};
    // The note goes out whatever reason is chosen: what was typed under an "other" one stays.
    QCoro::Task<WriteOutcome> request =
        sendAdd(std::move(*pass), *quantity.count, std::move(addition), _noteField->text().trimmed());
    const WriteOutcome outcome = co_await std::move(request);
    if (!self) {
        co_return;
    }
    if (outcome.payload.isValid()) {
        // The flag stays set while the page closes; releasing it would allow another press on a
        // page that is on its way out.
        busy.keep();
        _close(outcome.payload);
        co_return;
    }
    // Still busy during the reads this starts, so nothing new is sent until they have ended.
    const bool closed = co_await _showFailure(outcome);
    if (!self) {
        co_return;
    }
    if (closed) {
        busy.keep();
        co_return;
    }
    // Released before the redraw, because _render enables the confirm button only when writing()
    // is false.
    busy.release();
    _render();
}

QCoro::Task<void> NgEntryPage::_readAfterLostWrite()
{
    QPointer<NgEntryPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    const LostWriteEnd end = co_await _settleLostWrite();
    if (!self) {
        co_return;
    }
    // _settleLostWrite has already closed the page in this case, so it stays busy and is not drawn
    // again.
    if (end == LostWriteEnd::applied) {
        busy.keep();
        co_return;
    }
    // Only this end needs words here: for a write found not applied, _settleLostWrite has shown
    // its own message.
    if (end == LostWriteEnd::unknown) {
        SnackBar::show(this, [] { return appText("system_connection_failed"); });
    }
    busy.release();
    _render();
}

// The record is taken by value, as the rows and the list behind them may be replaced while the
// confirmation is open. mayChangeRecords() is asked at the start, after the confirmation and after
// the pass, because each wait gives another write or a closing order time to get in.
QCoro::Task<void> NgEntryPage::_voidNg(Json record)
{
    if (!mayChangeRecords() || ngIsVoided(record) || jsonFlagOff(record, "can_void", FlagRule::TrueOnly)) {
        co_return;
    }
    const long long id = jsonInt(record, "id");
    // An id below 1 names no record, so nothing is asked or sent.
    if (id < 1) {
        co_return;
    }
    const long long quantity = jsonInt(recordQuantity(record));
    const NgRecordRef target = recordRef(record);
    const Json& code = jsonMember(record, "machine_no");
    // A record without a machine of its own is confirmed under the page's fallback machine.
    const QString machine = code.is_null() ? fallbackMachine() : jsonText(code);
    QPointer<NgEntryPage> self(this);
    const bool confirmed = co_await confirmNgVoidOf(this, drawingNo(), machine, jsonText(record, "option_name"),
                                                    QString::number(quantity));
    if (!self || !confirmed || !mayChangeRecords()) {
        co_return;
    }
    std::optional<NgGatePass> pass = co_await writePass();
    if (!self || !pass || !mayChangeRecords()) {
        co_return;
    }
    co_await changeRecord(sendVoid(std::move(*pass), target), "ng_void_success");
}

// Uses the same quantity rule as recordTitle, so a reference and its row agree: a record with only
// quantity 3 gives "3", one with neither quantity gives "0".
NgRecordRef NgEntryPage::recordRef(const Json& record) const
{
    const Json& quantity = recordQuantity(record);
    return NgRecordRef{ngOrder(), jsonInt(record, "id"), jsonText(record, "option_name"),
                       quantity.is_null() ? QStringLiteral("0") : jsonText(quantity)};
}

// Runs a write on an existing record from the redraw to the closing of the page. A QCoro task
// starts when it is created, so the write may already be under way on entry; the flag is set
// before this coroutine first suspends. A null successKey closes the page without a message.
QCoro::Task<void> NgEntryPage::changeRecord(QCoro::Task<WriteOutcome> write, const char* successKey)
{
    QPointer<NgEntryPage> self(this);
    BusyScope changing(this, _changingRecord);
    _render();
    const WriteOutcome outcome = co_await std::move(write);
    if (!self) {
        co_return;
    }
    if (outcome.payload.isValid()) {
        changing.keep();
        if (successKey) {
            SnackBar::show(this, [successKey] { return appText(successKey); });
        }
        _close(outcome.payload);
        co_return;
    }
    const bool closed = co_await _showFailure(outcome);
    if (!self) {
        co_return;
    }
    if (closed) {
        changing.keep();
        co_return;
    }
    changing.release();
    _render();
}

// True means that the page was closed on the way, and the caller must then keep its busy flag. No
// member is used after the waits, so the page may vanish during them; callers test their own
// pointer before they use the result.
QCoro::Task<bool> NgEntryPage::_showFailure(WriteOutcome outcome)
{
    SnackBar::show(this, [key = outcome.failureKey] { return appText(key); });
    if (!outcome.outcomeUnknown) {
        co_await _readAfterRefusal();
        co_return false;
    }
    co_return co_await _settleLostWrite() == LostWriteEnd::applied;
}

QCoro::Task<void> NgEntryPage::_readAfterRefusal()
{
    QPointer<NgEntryPage> self(this);
    QVariant payload = co_await reread();
    if (!self || !payload.isValid()) {
        // The refusal stays the last word; the screen keeps what it showed.
        co_return;
    }
    // The screen beneath still holds the order from before the refusal; the caller draws it.
    _reread = std::move(payload);
}

QCoro::Task<NgEntryPage::LostWriteEnd> NgEntryPage::_settleLostWrite()
{
    // The caller stays busy: nothing is sent before the records show what the server holds.
    QPointer<NgEntryPage> self(this);
    OrderNgLedger& ledger = OrderNgLedger::instance();
    const NgOrder order = ngOrder();
    co_await ledger.restored();
    if (!self) {
        co_return LostWriteEnd::unknown;
    }
    // Taken before the read begins: a read can speak only for writes that were sent before it.
    const OrderNgLedger::Stamp stamp = ledger.readSent(order);
    QVariant payload = co_await reread();
    // The ledger is left as it was when the read fails, so the lost write remains open and a later
    // attempt can settle it.
    if (!self || !payload.isValid()) {
        co_return LostWriteEnd::unknown;
    }
    _reread = payload;
    // ngRecords() is asked only after reread() has finished, so the ledger is compared with the
    // fresh records.
    const std::vector<SettledNgWrite> settled = ledger.settle(order, stamp, ngRecords());
    if (ledger.unknown(order)) {
        co_return LostWriteEnd::unknown;
    }
    if (settled.empty()) {
        // Nothing waited (restored just now): the screen stays as it is.
        co_return LostWriteEnd::notApplied;
    }
    // One write that was not applied keeps the page open. With two settled writes, one applied and
    // one not, the message names the second and the result is notApplied; the page closes only
    // when all were applied.
    const auto notApplied =
        std::find_if(settled.begin(), settled.end(), [](const SettledNgWrite& write) { return !write.applied; });
    if (notApplied == settled.end()) {
        // The connection's failure is on screen: what the server holds replaces it.
        const auto words = [settled] {
            // Holds a copy of the settled writes, because the snack bar is given this function and
            // the page closes right after.
            QStringList said;
            for (const SettledNgWrite& write : settled) {
                said << (write.write.kind == LostNgWrite::Kind::voiding ? appText("ng_void_success") : write.text());
            }
            return said.join(QLatin1Char('\n'));
        };
        const QString text = words();
        SnackBar::show(this, words);
        // Sent before _close, so listeners have the text before the page is popped.
        emit lostWriteFoundApplied(text);
        _close(payload);
        co_return LostWriteEnd::applied;
    }
    // Named as the screen beneath would name it: the user may send it again.
    SnackBar::show(this, [write = *notApplied] { return write.text(); });
    co_return LostWriteEnd::notApplied;
}

// Lets a plain pop through only when the page has nothing to tell the screen beneath. Otherwise it
// answers false and closes the page itself, because only _close can carry a result.
QCoro::Task<bool> NgEntryPage::mayPop()
{
    // Not while a write or the read after a lost one runs: the screen beneath would keep the
    // figures from before it, and a completion would send them.
    if (writing()) {
        co_return false;
    }
    if (_lostWrite()) {
        // No read has shown what the server holds: the screen beneath reads the order itself.
        QTimer::singleShot(0, this, [this] {
            // The zero timer lets the refused pop finish first. The question is asked again
            // because the lost write may have been settled in between; then the page stays open.
            if (_lostWrite()) {
                _close(QVariant::fromValue(NgOutcomeUnknown{}));
            }
        });
        co_return false;
    }
    // Valid only after a reread that followed a refusal or a lost write. Without one the screen
    // beneath is not behind, and the pop may go ahead.
    if (!_reread.isValid()) {
        co_return true;
    }
    // The screen beneath still holds the order from before the lost write.
    QTimer::singleShot(0, this, [this] { _close(_reread); });
    co_return false;
}

void NgEntryPage::_close(const QVariant& result)
{
    popPage(this, result);
}

// Called when the options arrive and not from _render; a change of choice only moves the check
// mark, through _showChosenReason.
void NgEntryPage::_renderReasons()
{
    clearRebuiltLayout(_reasons);
    QWidget* box = _drawingLine->parentWidget();
    for (const Json& option : _options) {
        auto* row = new QRadioButton(shownText(jsonText(option, "name")), box);
        row->setObjectName(QStringLiteral("reasonRow"));
        // The page does the excluding itself from _chosen. A click on the row already chosen first
        // unchecks it, and _showChosenReason then checks it again.
        row->setAutoExclusive(false);
        row->setProperty("optionId", jsonInt(option, "id"));
        // clicked is emitted for the user's click but not for setChecked, so _showChosenReason
        // cannot set off another choice.
        connect(row, &QRadioButton::clicked, this, [this, option] { _chooseReason(option); });
        _reasons->addWidget(row);
    }
}

// The rows stay while a reason is chosen: rebuilding them under the click would delete the
// button being clicked and lose the keyboard focus.
void NgEntryPage::_showChosenReason()
{
    for (int i = 0; i < _reasons->count(); ++i) {
        if (auto* row = qobject_cast<QRadioButton*>(_reasons->itemAt(i)->widget())) {
            row->setChecked(_chosen && row->property("optionId").toLongLong() == *_chosen);
        }
    }
}

// Rebuilds the whole list on each _render, so the buttons follow the busy flags and the records
// last read.
void NgEntryPage::_renderRecords()
{
    clearRebuiltLayout(_records);
    if (ngRecords().empty()) {
        return;
    }
    QWidget* box = _drawingLine->parentWidget();
    PlainTextLabel* heading = plainTextLabel(box, 16, QFont::Bold);
    heading->setObjectName(QStringLiteral("recordsHeading"));
    heading->setText(appText(_module.recordsHeadingKey));
    _records->addWidget(heading);
    for (const Json& record : ngRecords()) {
        const bool voided = ngIsVoided(record);
        // correctsRecords() alone decides the look of the rows, correctable whether this one
        // reacts: a voided record is still a card, but has no tap handler and no edit button.
        const bool correctable = correctsRecords() && !voided;
        QWidget* row = nullptr;
        if (correctsRecords()) {
            // Cards, so that a tap reads as one; a voided one is greyed and takes none.
            auto* card =
                new TappableCard(voided ? ThemeColor::panelFill : ThemeColor::cardFill, ThemeColor::cardOutline, box);
            if (correctable) {
                connect(card, &TappableCard::tapped, this, [this, record] { correctRecord(record); });
            } else {
                card->unsetCursor();
            }
            row = card;
        } else {
            row = new QWidget(box);
        }
        row->setObjectName(QStringLiteral("ngRecordRow"));
        auto* rowLayout = new QHBoxLayout(row);
        // Cards get margins of 12 on the left and 12 / 3 = 4 on the right; plain rows get 0 on
        // both sides.
        const int inset = correctsRecords() ? 12 : 0;
        rowLayout->setContentsMargins(inset, 6, inset / 3, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QString title = recordTitle(record);
        if (voided) {
            title += QStringLiteral(u"（") + appText("ng_voided") + QStringLiteral(u"）");
        }
        PlainTextLabel* titleLabel = plainTextLabel(row, 15, QFont::Bold);
        titleLabel->setObjectName(QStringLiteral("ngRecordTitle"));
        titleLabel->setText(title);
        texts->addWidget(titleLabel);
        PlainTextLabel* registrar = plainTextLabel(row, 13, QFont::Normal, ThemeColor::secondaryText);
        registrar->setObjectName(QStringLiteral("ngRecordRegistrar"));
        registrar->setText(appText("stats_ng_registrar") + kFullWidthColon + jsonText(record, "created_by_name"));
        texts->addWidget(registrar);
        rowLayout->addLayout(texts, 1);
        // The record's can_void flag decides whether the button exists, the page's state whether
        // it is enabled. _voidNg tests both again, since either may have changed since this row
        // was drawn.
        if (!voided && jsonFlag(record, "can_void", FlagRule::TrueOnly)) {
            auto* voidButton = new QPushButton(shownText(appText("void_ng")), row);
            voidButton->setObjectName(QStringLiteral("voidNgButton"));
            voidButton->setFlat(true);
            voidButton->setEnabled(mayChangeRecords());
            // Captures a copy of the record: a reread may replace the list while the button is
            // still on screen.
            connect(voidButton, &QPushButton::clicked, this, [this, record] { fireAndForget(_voidNg(record)); });
            rowLayout->addWidget(voidButton);
        }
        if (correctable && showsEditButton()) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("editNgButton"));
            edit->setIcon(toolkitIcon(ToolkitIcon::Edit, ThemeColor::fieldIcon, ThemeColor::disabledText));
            edit->setIconSize(QSize(22, 22));
            edit->setAutoRaise(true);
            edit->setEnabled(mayChangeRecords());
            connect(edit, &QToolButton::clicked, this, [this, record] { correctRecord(record); });
            rowLayout->addWidget(edit, 0, Qt::AlignVCenter);
        }
        _records->addWidget(row);
        if (correctsRecords()) {
            _records->addSpacing(6);
        }
    }
}

QString NgEntryPage::recordTitle(const Json& record)
{
    const Json& quantity = recordQuantity(record);
    return ngEntryName(jsonText(record, "option_name"), quantity.is_null() ? QStringLiteral("0") : jsonText(quantity));
}

// May run at any time after construction. It sets the fields' labels but not their contents, so
// typed text stays, and it must follow each change of a busy flag, as nothing else updates the
// buttons.
void NgEntryPage::_render()
{
    _bar->titleLabel()->setText(appText("setup_ng"));
    _drawingLine->setText(appText("setup_drawing_no") + kFullWidthColon + drawingNo());
    _closedLine->setText(appText("setup_job_force_closed"));
    _closedLine->setVisible(orderClosed());
    _reasonCaption->setText(appText("setup_ng_reason"));
    _showChosenReason();
    _quantityField->setLabel(appText("setup_ng_qty"));
    _noteField->setLabel(appText("setup_ng_other_note"));
    // Hiding the field does not clear it, so a note comes back when an "other" reason is chosen
    // again.
    _noteField->setVisible(_other);
    _confirmButton->setEnabled(!writing() && !orderClosed());
    _confirmButton->setText(shownText(appText("setup_confirm")));
    _renderRecords();
    _footer->refreshTexts();
}
