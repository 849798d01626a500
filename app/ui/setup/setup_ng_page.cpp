/*
 * Connects the shared NG entry screen to the setup API for one work order. The overrides answer
 * the base class from _payload and send its adds and voids through _api, with setupWrite() turning
 * each result into a WriteOutcome. A successful void or reread replaces _payload, so the records
 * and counts read afterwards are the new ones.
 */
#include "ui/setup/setup_ng_page.h"

#include "core/setup/setup_language_keys.h"
#include "core/setup/setup_payload.h"
#include "core/setup/setup_write_outcome.h"
#include "ui/setup/setup_home_page.h"

#include <QPointer>

namespace {

QCoro::Task<NgEntryPage::WriteOutcome> setupWrite(QCoro::Task<SetupPayload> request)
{
    const SetupWriteOutcome outcome = co_await awaitSetupWrite(std::move(request));
    if (outcome.payload) {
        co_return NgEntryPage::WriteOutcome{QVariant::fromValue(*outcome.payload), QString()};
    }
    // A definite refusal carries its message key. With outcomeUnknown set, nobody can say whether
    // the write took effect, so it is reported below as a lost answer, as is a result with neither
    // payload nor error.
    if (outcome.error && !outcome.error->outcomeUnknown) {
        co_return NgEntryPage::WriteOutcome::refused(outcome.error->messageKey);
    }
    co_return NgEntryPage::WriteOutcome::lostAnswer();
}

} // namespace

const QStringList& SetupNgPage::textKeys()
{
    static const QStringList keys = kSetupLanguageKeys
        + QStringList{QStringLiteral("ng_not_registered"),
                      QStringLiteral("void_ng"),
                      QStringLiteral("ng_void_confirm"),
                      QStringLiteral("ng_void_deduct_hint"),
                      QStringLiteral("ng_voided"),
                      QStringLiteral("ng_void_success"),
                      QStringLiteral("ng_void_no_permission"),
                      QStringLiteral("ng_already_voided"),
                      QStringLiteral("setup_drawing_no"),
                      QStringLiteral("setup_machine_no"),
                      QStringLiteral("setup_ng_reason"),
                      QStringLiteral("setup_ng_qty"),
                      QStringLiteral("dialog_cancel"),
                      QStringLiteral("ng_exceeds_processed")}
        + ngEntrySettledTextKeys();
    return keys;
}

SetupNgPage::SetupNgPage(const SetupApi& api, SetupPayload payload, std::optional<long long> runId, QWidget* parent)
    : NgEntryPage({api.language(), textKeys(), "setup_ng", kSetupHomeRoute}, parent)
    , _api(api)
    , _payload(std::move(payload))
    , _runId(runId)
{
    setObjectName(QStringLiteral("setupNgPage"));
    // Comes last: the overrides read _payload and _api, which exist only once the base constructor
    // is done.
    start();
}

NgOrder SetupNgPage::ngOrder() const
{
    return NgOrder::setup(_payload.job.controlNo);
}

bool SetupNgPage::orderClosed() const
{
    return _payload.job.isForceClosed;
}

QString SetupNgPage::drawingNo() const
{
    return _payload.job.drawingNo;
}

const std::vector<Json>& SetupNgPage::ngRecords() const
{
    // The reference leads into _payload, so elements taken from it do not survive a void or reread
    // that replaces the payload.
    return _payload.ngRecords;
}

NgCount SetupNgPage::ngCount() const
{
    return setupNgCount(_payload);
}

QString SetupNgPage::fallbackMachine() const
{
    if (_payload.activeRun) {
        return _payload.activeRun->machineNo;
    }
    // With neither run the result is an empty string.
    return _payload.sampleRun ? _payload.sampleRun->machineNo : QString();
}

QCoro::Task<std::vector<Json>> SetupNgPage::fetchOptions() const
{
    return _api.ngOptions();
}

QCoro::Task<NgEntryPage::WriteOutcome> SetupNgPage::sendAdd(NgGatePass order, NgQty quantity, NgAddition entry,
                                                            QString note)
{
    // Unlike sendVoid(), this leaves _payload as it is: the new payload travels back only in the
    // outcome.
    return setupWrite(_api.addNg(std::move(order), quantity, std::move(entry), std::move(note)));
}

QCoro::Task<NgEntryPage::WriteOutcome> SetupNgPage::sendVoid(NgGatePass order, NgRecordRef record)
{
    QPointer<SetupNgPage> self(this);
    WriteOutcome outcome = co_await setupWrite(_api.voidNg(std::move(order), std::move(record)));
    // self guards _payload alone; the outcome is a local and is returned even when the page is
    // gone. Without a valid payload the old records stay.
    if (self && outcome.payload.isValid()) {
        _payload = outcome.payload.value<SetupPayload>();
    }
    co_return outcome;
}

QCoro::Task<QVariant> SetupNgPage::reread()
{
    QPointer<SetupNgPage> self(this);
    try {
        SetupPayload payload = co_await _api.lookup(_payload.job.controlNo);
        if (self) {
            _payload = std::move(payload);
            co_return QVariant::fromValue(_payload);
        }
    } catch (const std::exception&) {
        // The records stay as they were; the connection's failure is shown already.
    }
    // Reached after a failed lookup and when the page has gone; the invalid QVariant tells the
    // caller there is no new payload.
    co_return QVariant();
}
