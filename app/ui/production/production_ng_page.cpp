/*
 * Serves the NG entry screen with one production order: the overrides answer it from _payload, and
 * productionWrite turns each write's reply or exception into a WriteOutcome. A void or a reread
 * that succeeds replaces _payload, so later answers come from the newer order. A correction runs
 * in its own coroutine, which checks the rights, asks for the quantity, obtains a write pass and
 * only then sends. The page may be destroyed during a co_await, so its coroutines test a QPointer
 * before they touch a member again. pushProductionNgPage shows the page and collects what it
 * closed with.
 */
#include "ui/production/production_ng_page.h"

#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_run_completion.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_ng_quantity_dialog.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace {

// A refusal shows its key; any other failure (a time-out, a broken connection, an unreadable
// reply) may have been applied, so that the screen reads the order again.
QCoro::Task<NgEntryPage::WriteOutcome> productionWrite(QCoro::Task<ProductionPayload> request)
{
    try {
        const ProductionPayload payload = co_await std::move(request);
        co_return NgEntryPage::WriteOutcome{QVariant::fromValue(payload), QString()};
    } catch (const ProductionApiException& refusal) {
        // A ProductionApiException is not always a refusal: one with outcomeUnknown set leaves the
        // handler and ends as a lost answer, like the exceptions caught below.
        if (!refusal.outcomeUnknown) {
            co_return NgEntryPage::WriteOutcome::refused(refusal.messageKey);
        }
    } catch (const std::exception&) {
    }
    co_return NgEntryPage::WriteOutcome::lostAnswer();
}

} // namespace

const QStringList& ProductionNgPage::textKeys()
{
    // Joined once, at the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList keys = kProductionLanguageKeys
        + QStringList{QStringLiteral("ng_not_registered"), QStringLiteral("void_ng"), QStringLiteral("ng_void_confirm"),
                      QStringLiteral("ng_void_deduct_hint"), QStringLiteral("ng_voided"),
                      QStringLiteral("ng_void_success"), QStringLiteral("ng_void_no_permission"),
                      QStringLiteral("ng_already_voided"), QStringLiteral("dialog_cancel"),
                      QStringLiteral("setup_ng_qty_invalid"), QStringLiteral("setup_ng_reason_required"),
                      // The correction dialog's title, which the production keys lack.
                      QStringLiteral("edit_production_ng")}
        + ngEntrySettledTextKeys();
    return keys;
}

// api.language() is read for the base class before api is moved from, since a base is initialised
// ahead of the members.
ProductionNgPage::ProductionNgPage(ProductionApi api, ProductionPayload payload, std::optional<long long> runId,
                                   QWidget* parent)
    : NgEntryPage({api.language(), textKeys(), "prod_ng", kProductionHomeRoute}, parent)
    , _api(std::move(api))
    , _payload(std::move(payload))
    , _runId(runId)
{
    setObjectName(QStringLiteral("productionNgPage"));
    // Left to this constructor: during the base's own, the overrides below cannot be reached and
    // _payload does not exist yet.
    start();
}

NgOrder ProductionNgPage::ngOrder() const
{
    return NgOrder::production(_payload.job.controlNo);
}

bool ProductionNgPage::orderClosed() const
{
    return _payload.job.isForceClosed();
}

QString ProductionNgPage::drawingNo() const
{
    return _payload.job.drawingNo;
}

const std::vector<Json>& ProductionNgPage::ngRecords() const
{
    return _payload.ngRecords;
}

NgCount ProductionNgPage::ngCount() const
{
    return productionRunNgCount(_payload, _runId);
}

QString ProductionNgPage::fallbackMachine() const
{
    return _payload.activeRun ? _payload.activeRun->machineNo : QString();
}

QCoro::Task<std::vector<Json>> ProductionNgPage::fetchOptions() const
{
    return _api.ngOptions();
}

QCoro::Task<NgEntryPage::WriteOutcome> ProductionNgPage::sendAdd(NgGatePass order, NgQty quantity, NgAddition entry,
                                                                 QString note)
{
    // _payload stays as it was here, unlike after a void; the new order travels only in the
    // outcome.
    return productionWrite(_api.addNg(std::move(order), quantity, std::move(entry), std::move(note)));
}

QCoro::Task<NgEntryPage::WriteOutcome> ProductionNgPage::sendVoid(NgGatePass order, NgRecordRef record)
{
    QPointer<ProductionNgPage> self(this);
    WriteOutcome outcome = co_await productionWrite(_api.voidNg(std::move(order), std::move(record)));
    // An outcome without a valid payload leaves the records alone. It is returned even when the
    // page is gone, as it lives in the coroutine and not in the page.
    if (self && outcome.payload.isValid()) {
        _payload = outcome.payload.value<ProductionPayload>();
    }
    co_return outcome;
}

QCoro::Task<QVariant> ProductionNgPage::reread()
{
    QPointer<ProductionNgPage> self(this);
    try {
        ProductionPayload payload = co_await _api.lookup(_payload.job.controlNo);
        if (self) {
            _payload = std::move(payload);
            co_return QVariant::fromValue(_payload);
        }
    } catch (const std::exception&) {
        // The records stay as they were; the connection's failure is shown already.
    }
    // Reached after a failed read and also when the page was destroyed during it; the invalid
    // QVariant covers both.
    co_return QVariant();
}

void ProductionNgPage::correctRecord(const Json& record)
{
    fireAndForget(_correct(record));
}

// Takes the record by value: the caller's reference may point into _payload.ngRecords, which a
// reread can replace while the dialog is open.
QCoro::Task<void> ProductionNgPage::_correct(Json record)
{
    if (ngIsVoided(record)) {
        SnackBar::show(this, [] { return appText("ng_already_voided"); });
        co_return;
    }
    if (!_payload.canEditNg) {
        SnackBar::show(this, [] { return appText("prod_ng_edit_no_permission"); });
        co_return;
    }
    if (!mayChangeRecords()) {
        co_return;
    }
    const Json& recorded = jsonMember(record, "quantity");
    // Built before the co_await: GCC 12 destroys the temporary of a conditional inside one twice.
    QString current = recorded.is_null() ? QString() : jsonText(recorded);
    QPointer<ProductionNgPage> self(this);
    const std::optional<QString> typed = co_await askProductionNgQuantity(this, std::move(current));
    if (!self || !typed) {
        co_return;
    }
    // Only a count of pieces corrects: a record goes to 0 by its void.
    const NgCountRuling quantity = productionRecordNgCount(_payload, record).correction(*typed);
    if (!quantity.count) {
        // The lambda carries its own flag and key, so it stays usable after this coroutine's
        // locals are gone.
        SnackBar::show(this, [exceeds = quantity.refusal == NgCountRuling::Refusal::exceeds, key = ngExceedsKey()] {
            return appText(exceeds ? key : "setup_ng_qty_invalid");
        });
        co_return;
    }
    // Asked before the dialog, after it and again once the pass is there, because the screen's
    // state can change during each wait.
    if (!mayChangeRecords()) {
        co_return;
    }
    const NgRecordRef target = recordRef(record);
    std::optional<NgGatePass> pass = co_await writePass();
    if (!self || !pass || !mayChangeRecords()) {
        co_return;
    }
    co_await changeRecord(productionWrite(_api.updateNg(std::move(*pass), target, *quantity.count)), nullptr);
}

QCoro::Task<ProductionNgResult> pushProductionNgPage(QWidget* context, ProductionApi api, ProductionPayload payload,
                                                     std::optional<long long> runId)
{
    auto* page = new ProductionNgPage(std::move(api), std::move(payload), runId);
    // Shared by this coroutine and the connection: the text can still be read after the page is
    // gone, and the slot never writes to a dead local.
    auto foundApplied = std::make_shared<QString>();
    QObject::connect(page, &NgEntryPage::lostWriteFoundApplied, page,
                     [foundApplied](const QString& text) { *foundApplied = text; });
    const QVariant result = co_await appPageRoute(context, page);
    // Returned as a named value: GCC 12 leaked the copy made inside the co_return expression.
    ProductionNgResult closed;
    closed.foundApplied = *foundApplied;
    // Without this type test, value() would yield a default-constructed payload for a page left
    // without a write, and the caller would take it for a new state.
    if (result.metaType() == QMetaType::fromType<ProductionPayload>()) {
        closed.payload = result.value<ProductionPayload>();
    }
    co_return closed;
}
