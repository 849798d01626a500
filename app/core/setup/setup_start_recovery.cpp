/*
 * Judges a failed start of a setup or sample run that the server may have carried out all the
 * same. The error's message key is weighed first and its kind last; a true answer calls for a
 * fresh payload, which the matching look-up function then tests for the running run. When no
 * sample is found running, setupSampleStartFailureKey() picks the text to show. The sample's
 * refusals extend those of the start, so a key added there applies to both.
 */
#include "core/setup/setup_start_recovery.h"

#include "core/scan_payload/machine_code_key.h"

#include <QSet>

namespace {

// Refusals after which the start surely did not happen.
const QSet<QString>& startRefusals()
{
    static const QSet<QString> keys{
        QStringLiteral("setup_select_machine"),
        QStringLiteral("machine_process_mismatch"),
        QStringLiteral("setup_job_force_closed"),
        QStringLiteral("setup_not_production"),
        QStringLiteral("machine_fault_active"),
        QStringLiteral("machine_occupied"),
        QStringLiteral("setup_no_pending_stage"),
        QStringLiteral("setup_stage_count_invalid"),
        QStringLiteral("setup_piece_time_no_permission"),
        QStringLiteral("setup_no_permission"),
        QStringLiteral("login_required"),
        QStringLiteral("system_connection_failed"),
    };
    return keys;
}

const QSet<QString>& sampleRefusals()
{
    // Calling startRefusals() here builds that set first, whichever of the two is asked for first.
    static const QSet<QString> keys = startRefusals()
        + QSet<QString>{QStringLiteral("setup_not_sample"), QStringLiteral("setup_sample_already_done"),
                        QStringLiteral("setup_no_active_sample")};
    return keys;
}

// Failures without an answer from the server leave the start open.
bool kindLeavesItOpen(SetupApiErrorKind kind)
{
    return kind != SetupApiErrorKind::httpStatus;
}

// Requires a run in progress; the control number and the machine narrow the match only when they
// are given. With both blank, any run in progress counts.
bool lookupShows(const SetupPayload& payload, const std::optional<SetupRunInfo>& run, const QString& controlNo,
                 const QString& machineCode)
{
    if (!run || run->status != QLatin1String("in_progress")) {
        return false;
    }
    const QString control = controlNo.trimmed();
    if (!control.isEmpty() && payload.job.controlNo.trimmed() != control) {
        return false;
    }
    if (machineCode.trimmed().isEmpty()) {
        return true;
    }
    const QString wanted = normalizeMachineCodeKey(machineCode);
    // A code that normalizes to nothing matches no run; without the empty test it would equal a
    // run whose machine number also normalizes to nothing.
    return !wanted.isEmpty() && wanted == normalizeMachineCodeKey(run->machineNo);
}

} // namespace

bool setupStartShouldRecover(const SetupApiException& error)
{
    // Tested before the kind, so a listed key rules out the look-up even for a failure that
    // kindLeavesItOpen() would leave open.
    if (startRefusals().contains(error.messageKey)) {
        return false;
    }
    // These keys leave the outcome unknown even when the kind is httpStatus, so they must be
    // tested before it.
    if (error.messageKey == QLatin1String("setup_refresh_failed")
        || error.messageKey == QLatin1String("setup_save_failed")) {
        return true;
    }
    return kindLeavesItOpen(error.kind);
}

bool setupSampleShouldRecover(const SetupApiException& error)
{
    // The server names a start it could not confirm.
    if (error.messageKey == QLatin1String("sample_start_failed")) {
        return true;
    }
    if (sampleRefusals().contains(error.messageKey)) {
        return false;
    }
    if (error.messageKey == QLatin1String("setup_refresh_failed")
        || error.messageKey == QLatin1String("sample_started_refresh_failed")
        || error.messageKey == QLatin1String("setup_save_failed")) {
        return true;
    }
    return kindLeavesItOpen(error.kind);
}

bool setupStartLookupShowsActive(const SetupPayload& payload, const QString& controlNo, const QString& machineCode)
{
    return lookupShows(payload, payload.activeRun, controlNo, machineCode);
}

bool setupSampleLookupShowsActive(const SetupPayload& payload, const QString& controlNo,
                                  const std::optional<QString>& machineCode)
{
    // No machine code becomes an empty one, which lookupShows() takes as any machine.
    return lookupShows(payload, payload.sampleRun, controlNo, machineCode.value_or(QString()));
}

QString setupSampleStartFailureKey(const SetupApiException& error)
{
    const QString& key = error.messageKey;
    const bool refreshFailed = key == QLatin1String("sample_started_refresh_failed")
        || key == QLatin1String("setup_refresh_failed") || error.kind == SetupApiErrorKind::refreshFailed;
    // A refusal the look-up is not asked about is shown as it is.
    if (refreshFailed && setupSampleShouldRecover(error)) {
        return QStringLiteral("sample_started_refresh_failed");
    }
    // The general key gives way to the sample's own text; other keys pass unchanged.
    if (key == QLatin1String("setup_save_failed") || key == QLatin1String("setup_refresh_failed")) {
        return QStringLiteral("sample_start_failed");
    }
    return key;
}
