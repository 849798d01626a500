/*
 * Shows one NG record as read from the server and lets the user void it or correct its quantity.
 * The constructor builds the fixed widgets once; _load() then fills _record, _error and
 * _canEditQty, and _render() redraws the page from these members. _voidNg() and _saveQty() each
 * hold a busy flag of their own while they work, and a write that went through ends in
 * _load(true), so the page shows what the server then holds. The page may be closed while a reply
 * is awaited, so each coroutine keeps a QPointer to it and tests that before it touches a member
 * again.
 */
#include "ui/exception/exception_detail_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/exception_language_keys.h"
#include "core/exception/ng_call_outcome.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/machines/machine_catalog.h"
#include "ui/exception/exception_home_page.h"
#include "ui/exception/ng_record_order_gate.h"
#include "ui/exception/ng_record_void.h"
#include "ui/exception/ng_write_report.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

// Built on the first call and shared afterwards. _load() fetches these texts before its first
// request. The settled-entry keys are here because the page reads the order of an NG write of
// unknown outcome and may have to say what became of it.
const QStringList& ExceptionDetailPage::textKeys()
{
    // The NG quantity input's text for a correction that is no whole number.
    static const QStringList keys = kExceptionLanguageKeys + machineNameTextKeys()
        + QStringList{QStringLiteral("setup_ng_qty_invalid"), QStringLiteral("ng_exceeds_processed")}
        + ngEntrySettledTextKeys();
    return keys;
}

ExceptionDetailPage::ExceptionDetailPage(ExceptionApi api, QString ngType, long long id, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
    , _ngType(std::move(ngType))
    , _id(id)
{
    setObjectName(QStringLiteral("exceptionDetailPage"));
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{}, true});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    _column = new QWidget;
    auto* layout = new QVBoxLayout(_column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Must become page 1 of the stack: _render() selects page 0 while loading and page 1
    // otherwise.
    _body->addWidget(scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16)));
    // Holds only what _render() throws away and builds anew. The correction fields and the footer
    // stand outside it, so they survive each redraw.
    _content = new QVBoxLayout;
    _content->setSpacing(6);
    layout->addLayout(_content);

    // The correction fields live as long as the page: the note keeps its text over reloads.
    _correction = new QWidget(_column);
    auto* fields = new QVBoxLayout(_correction);
    fields->setContentsMargins(0, 12, 0, 0);
    _qtyLabel = plainTextLabel(_correction, 14, QFont::Normal, ThemeColor::secondaryText);
    _qty = new QLineEdit(_correction);
    _qty->setObjectName(QStringLiteral("qtyField"));
    // Only a hint for on-screen keyboards: other text can still be typed or pasted, so _saveQty()
    // tests what was entered.
    _qty->setInputMethodHints(Qt::ImhDigitsOnly);
    _noteLabel = plainTextLabel(_correction, 14, QFont::Normal, ThemeColor::secondaryText);
    _note = new QLineEdit(_correction);
    _note->setObjectName(QStringLiteral("noteField"));
    _save = fullWidthButton(_correction, QString(), 48, "filled");
    _save->setObjectName(QStringLiteral("saveQtyButton"));
    connect(_save, &QPushButton::clicked, this, [this] { fireAndForget(_saveQty()); });
    for (QWidget* widget : std::initializer_list<QWidget*>{_qtyLabel, _qty, _noteLabel, _note, _save}) {
        fields->addWidget(widget);
    }
    layout->addWidget(_correction);

    _footer =
        new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.moduleHomeRoute = kExceptionHomeRoute}, _column);
    layout->addWidget(_footer);
    layout->addStretch(1);

    // Drawn once before the load, with _loading still true, so the page opens on its loading view.
    _render();
    fireAndForget(_load());
}

// False as long as no record has been read, so callers that need a record test _record as well.
bool ExceptionDetailPage::_isVoided() const
{
    return _record && ngIsVoided(*_record);
}

// Reads the texts, then the record, draws it, and last looks for a waiting write on the record's
// order. A failed read sets only _error, so a record read earlier stays on screen below the error
// line.
QCoro::Task<void> ExceptionDetailPage::_load(bool afterWrite)
{
    if (_loadInFlight) {
        // The OR keeps an earlier request alive: after a write has set the flag, a plain refresh
        // gives true || false and does not cancel the second read.
        _readAfterRunningLoad = _readAfterRunningLoad || afterWrite;
        co_return;
    }
    BusyScope inFlight(this, _loadInFlight);
    QPointer<ExceptionDetailPage> self(this);
    co_await AppText::load(_api.language(), textKeys());
    if (!self) {
        co_return;
    }
    _loading = true;
    _error.clear();
    _render();
    QCoro::Task<Json> request = _api.detail(_ngType, _id);
    auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    // The flag is cleared before the request goes out, so a write that ends during this read sets
    // it again and causes one more round. Only the last reply is used.
    while (std::exchange(_readAfterRunningLoad, false)) {
        QCoro::Task<Json> again = _api.detail(_ngType, _id);
        outcome = co_await awaitNgCall(std::move(again));
        if (!self) {
            co_return;
        }
    }
    _loading = false;
    // The conditional yields a temporary whose life the reference extends, so `item` stays valid
    // to the end of the function.
    const Json& item = outcome.done ? jsonMember(*outcome.reply, "item") : Json();
    // Three cases: a failed call gives its own text; an item that is neither null nor an object
    // counts as a connection failure; a null item becomes an empty record, drawn with blank
    // values.
    if (!outcome.done) {
        _error = outcome.failure();
    } else if (!item.is_null() && !item.is_object()) {
        _error = appText("nas_connection_failed");
    } else {
        _record = item.is_null() ? Json::object() : item;
        // Each successful load overwrites what was typed as quantity, while the note is left
        // alone.
        _qty->setText(jsonText(*_record, "quantity"));
        // This right stands beside the item in the reply, whereas "can_void" is read from the
        // record itself.
        _canEditQty = jsonFlag(*outcome.reply, "can_edit_qty", FlagRule::TrueOnly);
    }
    // Drawn before the order is looked up, so the user need not wait for the ledger to see the
    // record.
    _render();
    // Opened on an order whose NG write is of unknown outcome: the order is read, and names it.
    const std::optional<NgOrder> order = _order();
    if (order) {
        co_await OrderNgLedger::instance().restored();
        if (self && OrderNgLedger::instance().unknown(*order)) {
            QCoro::Task<void> read = readNgRecordOrder(this, _api, *order);
            co_await std::move(read);
        }
    }
}

// The NG type comes from the page and the order number from the record, so there is no order
// before the first successful load.
std::optional<NgOrder> ExceptionDetailPage::_order() const
{
    return _record ? NgOrder::ofNgType(_ngType, jsonText(*_record, "control_no")) : std::nullopt;
}

// Voids the shown record through voidNgRecord() and reloads only if that reports success.
QCoro::Task<void> ExceptionDetailPage::_voidNg()
{
    if (!_record || _isVoided() || _voiding) {
        co_return;
    }
    // The button is drawn only with this flag, but the record may have been reloaded since, so the
    // right is tested again on the click.
    if (!jsonFlag(*_record, "can_void", FlagRule::TrueOnly)) {
        SnackBar::show(this, [] { return appText("ng_void_no_permission"); });
        co_return;
    }
    BusyScope voiding(this, _voiding);
    _render();
    QPointer<ExceptionDetailPage> self(this);
    const Json& record = *_record;
    // The quantity handed over is the first one present in this order. A record without
    // "display_quantity" but with "voided_quantity" 3 and "quantity" 0 gives 3.
    NgRecordVoid target{record, _id, _order(),
                        jsonText(firstPresent(record, {"display_quantity", "voided_quantity", "quantity"}))};
    // The callback holds `voiding` by reference. That works because this coroutine stays
    // suspended, with its locals alive, until voidNgRecord() is done; it must not be called later.
    QCoro::Task<bool> voided = voidNgRecord(this, _api, std::move(target), [this, &voiding] {
        voiding.release();
        _render();
    });
    // The await comes first and `self` is tested after it; in the other order the test would say
    // nothing about a page closed meanwhile.
    if (co_await std::move(voided) && self) {
        co_await _load(true);
    }
}

// Tests the typed text locally, reads the order afresh, takes a pass from the ledger, judges the
// count by the fresh figures and only then sends. Each early exit after the busy flag is set
// releases it and redraws, or the save button would stay off.
QCoro::Task<void> ExceptionDetailPage::_saveQty()
{
    if (_saving || !_record) {
        co_return;
    }
    if (_isVoided()) {
        SnackBar::show(this, [] { return appText("ng_already_voided"); });
        co_return;
    }
    // Only a count of pieces goes out: a typo must never set the record to 0.
    const QString typed = _qty->text();
    // No processed figure is known yet, so this stops unusable text before any request. The upper
    // limit is judged further down by `rule`.
    if (!NgCount(std::nullopt, 0).correction(typed).count) {
        SnackBar::show(this, [] { return appText("setup_ng_qty_invalid"); });
        co_return;
    }
    const std::optional<NgOrder> order = _order();
    if (!order) {
        co_return;
    }
    BusyScope saving(this, _saving);
    _render();
    QPointer<ExceptionDetailPage> self(this);
    // A copy, because a load running during the awaits below may replace _record, and the request
    // must describe the record the user was correcting.
    const Json record = *_record;
    // The ledger is asked only after restored(). `waited` is then taken before the order is read,
    // since that read may settle the waiting entry and hide that there was one.
    co_await OrderNgLedger::instance().restored();
    if (!self) {
        co_return;
    }
    // A read that names a waiting write stops here: the user reads what the server holds first.
    const bool waited = OrderNgLedger::instance().unknown(*order);
    // The pieces the count is judged by are the order's as read now, never a figure not read yet.
    QCoro::Task<std::optional<NgCount>> read = readNgRecordCount(this, _api, *order, _id);
    const std::optional<NgCount> rule = co_await std::move(read);
    if (!self) {
        co_return;
    }
    // Without a fresh count no pass is asked for. No pass ends with the connection message; a pass
    // with a write that had been waiting ends in a reload, and the user has to press save again.
    std::optional<NgGatePass> pass = rule ? OrderNgLedger::instance().pass(*order) : std::nullopt;
    if (!pass || waited) {
        saving.release();
        _render();
        if (!pass) {
            SnackBar::show(this, [] { return appText("system_connection_failed"); });
        } else {
            co_await _load(true);
        }
        co_return;
    }
    // The same text is judged again, now by the order's current pieces. If the rule allows 10 and
    // 12 was typed, the first test let it through and this one refuses it with `exceeds`.
    const NgCountRuling quantity = rule->correction(typed);
    if (!quantity.count) {
        saving.release();
        _render();
        SnackBar::show(this, [exceeds = quantity.refusal == NgCountRuling::Refusal::exceeds] {
            return appText(exceeds ? "ng_exceeds_processed" : "setup_ng_qty_invalid");
        });
        co_return;
    }
    // Reason and quantity are those shown before the correction, taken from the copy.
    const NgRecordRef target{*order, _id, jsonText(record, "option_name"), jsonText(ngShownQuantity(record))};
    // The pass is moved into the call, so it serves this one request and a further save has to
    // obtain its own.
    QCoro::Task<Json> request = _api.updateQuantity(std::move(*pass), target, *quantity.count, _note->text().trimmed());
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    saving.release();
    _render();
    // On false nothing is reloaded, so the typed quantity stays in its field for another try.
    if (reportNgWrite(this, outcome, "exc_qty_updated")) {
        if (outcome.outcomeUnknown) {
            // The client kept it on the order's record: the read names what the server holds.
            QCoro::Task<void> lost = readNgRecordOrder(this, _api, *order);
            co_await std::move(lost);
            if (!self) {
                co_return;
            }
        }
        co_await _load(true);
    }
}

// Redraws everything from the members and may be called at any time. Code that changes _loading,
// _saving, _voiding, _error or _record has to call it for the change to be seen.
void ExceptionDetailPage::_render()
{
    _title->setText(appText("exc_detail"));
    _body->setCurrentIndex(_loading ? 0 : 1);
    _footer->refreshTexts();
    clearRebuiltLayout(_content);
    // Error and record do not exclude each other: after a failed reload the error stands above the
    // last record read.
    if (!_error.isEmpty()) {
        PlainTextLabel* error = plainTextLabel(_column, 15, QFont::Bold, ThemeColor::errorText);
        error->setObjectName(QStringLiteral("errorLine"));
        error->setMaximumLines(3);
        error->setText(_error);
        _content->addWidget(error);
    }
    if (_record) {
        _renderRecord(*_record);
    }
    _correction->setVisible(_record && _canEditQty && !_isVoided());
    _qtyLabel->setText(appText("exc_edit_qty"));
    _noteLabel->setText(appText("exc_note"));
    _save->setText(shownText(appText("exc_edit_qty")));
    _save->setEnabled(!_saving);
}

// Appends to _content without clearing it, so it relies on _render() having emptied the layout
// first.
void ExceptionDetailPage::_renderRecord(const Json& record)
{
    const auto addLabel = [this](const QString& text, const char* name, int size = 15,
                                 QFont::Weight weight = QFont::Normal, const QColor& color = {}) {
        PlainTextLabel* label = plainTextLabel(_column, size, weight, color);
        label->setObjectName(QLatin1String(name));
        label->setText(text);
        _content->addWidget(label);
        return label;
    };
    // The line is added even when the value is empty, so the facts keep their places from record
    // to record.
    const auto addLine = [&](const char* key, const QString& value) {
        addLabel(appText(key) + kFullWidthColon + value, "factLine");
    };
    addLabel(jsonText(record, "drawing_no"), "heading", 22, QFont::Bold);
    addLine("exc_control", jsonText(record, "control_no"));
    addLine("exc_erp_qty", jsonText(record, "erp_qty"));
    addLine("exc_process", ngProcessText(record));
    addLine("exc_total_stages", jsonText(record, "total_stages"));
    addLine("exc_stage", jsonText(record, "stage_no"));
    addLine("exc_machine", ngMachineText(record));
    addLine("exc_type", ngTypeText(record));
    addLine("exc_reason", jsonText(record, "option_name"));
    addLine("exc_qty", jsonText(ngShownQuantity(record)));
    // "exc_note" labels two different texts: the reason for voiding here and the record's own note
    // below.
    if (ngIsVoided(record)) {
        addLabel(appText("ng_voided"), "voidedMark", 16, QFont::Bold, ThemeColor::errorText);
        addLine("ng_voided", jsonText(record, "voided_by_name") + QLatin1Char(' ') + jsonText(record, "voided_at"));
        addLine("exc_note", jsonText(record, "void_reason"));
    }
    addLine("stats_created_by", ngRegistrarText(record));
    addLine("stats_created_at", jsonText(record, "created_at"));
    addLine("exc_note", jsonText(record, "note"));
    // Voiding a voided record would send nothing, so its button is not offered.
    if (jsonFlag(record, "can_void", FlagRule::TrueOnly) && !ngIsVoided(record)) {
        QPushButton* voidButton = fullWidthButton(_column, appText("void_ng"), 44, "filled");
        voidButton->setObjectName(QStringLiteral("voidButton"));
        voidButton->setProperty("destructive", true);
        voidButton->setEnabled(!_voiding);
        connect(voidButton, &QPushButton::clicked, this, [this] { fireAndForget(_voidNg()); });
        _content->addSpacing(6);
        _content->addWidget(voidButton);
    }
    // Member of the record and heading text for each kind of run. A record that carries only
    // "setup_run" gets one block, headed "exc_setup_run".
    const std::pair<const char*, const char*> runs[] = {
        {"production_run", "exc_session"}, {"setup_run", "exc_setup_run"}, {"sample_run", "exc_sample_run"}};
    for (const auto& [key, headingKey] : runs) {
        const Json& run = jsonMember(record, key);
        if (!run.is_object()) {
            continue;
        }
        _content->addSpacing(8);
        addLabel(appText(headingKey), "runHeading", 15, QFont::Bold);
        addLabel(ngRunText(run), "runLine");
    }
    _content->addSpacing(8);
    addLabel(appText("exc_audit"), "auditHeading", 15, QFont::Bold);
    const Json& audits = jsonMember(record, "audits");
    // Returning here is possible because the corrections come last; a section added after them
    // would be missing on records without any.
    if (!audits.is_array() || audits.empty()) {
        addLabel(appText("exc_empty"), "auditEmpty", 14, QFont::Normal, ThemeColor::mutedText);
        return;
    }
    // One block for each correction: a change from 5 to 3 pieces is headed "5 → 3", followed by
    // when and by whom.
    for (const Json& audit : jsonObjectList(audits)) {
        addLabel(jsonText(audit, "old_quantity") + QStringLiteral(u" → ") + jsonText(audit, "new_quantity"),
                 "auditTitle", 15, QFont::DemiBold);
        addLabel(appText("exc_changed_at") + kFullWidthColon + jsonText(audit, "changed_at"), "auditLine", 13);
        addLabel(appText("exc_changed_by") + kFullWidthColon
                     + recordedPersonName(jsonTextOpt(audit, "changed_by_name")),
                 "auditLine", 13);
    }
}
