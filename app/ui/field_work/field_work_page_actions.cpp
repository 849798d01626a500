// The field-work screen's buttons: continue the machine's work, open the setup and production
// screens, resume after a fault, report a fault and clear it.
#include "ui/field_work/field_work_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/busy_scope.h"
#include "core/l10n/app_text.h"
#include "core/production/production_reminder_refresh.h"
#include "core/production/production_request_id.h"
#include "core/scan_payload/machine_code_key.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/openers/production_screens.h"
#include "ui/openers/setup_screens.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QVariant>

// Needs a filled _occupancy and drops it on a mismatch, so a caller must not read it after a
// false. The machine id has to match the scanned code, and the run's own machine code has to match
// as well unless it is empty. With A scanned and machine id A, a run on A or without a machine
// code passes, while a run on B clears the card and shows the mismatch text.
bool FieldWorkPage::_occupancyOnScannedMachine()
{
    const QString scanned = normalizeMachineCodeKey(_scannedMachineCode.value_or(QString()));
    const QString runMachine = normalizeMachineCodeKey(_occupancy->runMachineCode);
    if (normalizeMachineCodeKey(_occupancy->machineId) == scanned && (runMachine.isEmpty() || runMachine == scanned)) {
        return true;
    }
    _occupancy.reset();
    _errorText = appText("machine_status_mismatch");
    _render();
    return false;
}

// Common end of the actions. The scope is released before rendering because the buttons take their
// enabled state from _busy while they are built; in the other order they would come back grey. A
// null or empty snack shows nothing, which lets callers pass their failure words without testing
// for success.
void FieldWorkPage::_endAction(BusyScope& busy, SnackBar::Words snack)
{
    busy.release();
    _render();
    if (snack && !snack().isEmpty()) {
        SnackBar::show(this, std::move(snack));
    }
}

// Has the card's control number accepted by _acceptJob(), then picks the screen from the status
// the card had. It takes no BusyScope of its own, because _openSetup() and _openProduction()
// return at once while _busy is set. Both also check the flags of the new resolve result, so the
// old status alone never opens a screen.
QCoro::Task<void> FieldWorkPage::_continueOccupiedWork()
{
    if (_busy || !_occupancy || !_scannedMachineCode || _occupancy->controlNo.isEmpty()) {
        co_return;
    }
    // The same test puts the button on the card; it is repeated here against the occupancy held
    // now.
    if (!_occupancy->showsContinue()) {
        _errorText = appText("machine_data_anomaly");
        _render();
        co_return;
    }
    if (!_occupancyOnScannedMachine()) {
        co_return;
    }
    // Copied before the await, since _occupancy may have been replaced or reset by the time
    // _acceptJob() returns.
    const QString status = _occupancy->status;
    QPointer<FieldWorkPage> self(this);
    co_await _acceptJob(_occupancy->controlNo);
    // The page can be destroyed during any await, which leaves self null; no member may be touched
    // before this test.
    if (!self || !_resolveResult) {
        co_return;
    }
    // Matched as whole strings, not by prefix. A status in neither list opens no screen and leaves
    // the user with the resolve view and its buttons.
    static const QStringList setupStatuses{QStringLiteral("setup_in_progress"), QStringLiteral("sample_in_progress"),
                                           QStringLiteral("setup_fault_paused"), QStringLiteral("sample_fault_paused")};
    static const QStringList productionStatuses{QStringLiteral("production_in_progress"),
                                                QStringLiteral("production_fault_paused"),
                                                QStringLiteral("production_abnormal_paused")};
    if (setupStatuses.contains(status)) {
        co_await _openSetup();
    } else if (productionStatuses.contains(status)) {
        co_await _openProduction();
    }
}

// Looks the order up, lets the user choose a mode when it has no workflow yet, opens the run
// screen and waits for it to close. Busy stays set for that whole time, so no second action can
// start on this page underneath.
QCoro::Task<void> FieldWorkPage::_openSetup()
{
    if (_busy || !_resolveResult || !(_resolveResult->canSetup || _resolveResult->canContinueSetup)
        || !_scannedMachineCode) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    const QString machine = *_scannedMachineCode;
    QPointer<FieldWorkPage> self(this);
    QString failureKey;
    try {
        SetupPayload payload = co_await _setupApi.lookup(_resolveResult->controlNo);
        if (!self) {
            co_return;
        }
        // The run screens are only opened with a payload that has a workflow, so the mode screen
        // has to supply one first.
        if (!payload.hasWorkflow()) {
            QWidget* modeChoice = setupModeScreen()(_setupApi, payload);
            const QVariant chosen = co_await appPageRoute(this, modeChoice);
            if (!self) {
                co_return;
            }
            // The type is tested before the value is taken, because QVariant would give a default
            // payload for a mismatched type. Leaving the mode screen without a choice ends the
            // action quietly, without a reread, as no run screen was opened.
            if (chosen.metaType() != QMetaType::fromType<SetupPayload>()
                || !chosen.value<SetupPayload>().hasWorkflow()) {
                busy.release();
                _render();
                co_return;
            }
            payload = chosen.value<SetupPayload>();
        }
        SetupRunScreenArgs args{machine, kFieldWorkRoute, _session};
        // Only the exact mode "sample" gets the sample screen; every other mode gets the stage
        // screen. The payload is not moved, since its control number is still needed after the
        // screen closes.
        QWidget* page = payload.mode == QLatin1String("sample")
            ? setupSampleScreen()(_setupApi, payload, std::move(args))
            : setupStageScreen()(_setupApi, payload, std::move(args));
        co_await appPageRoute(this, page);
        if (!self) {
            co_return;
        }
        co_await _rereadAfterScreenAbove(machine, payload.job.controlNo);
    } catch (const SetupApiException& error) {
        // Just the key is kept; the text is looked up when the snack asks for its words.
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        // Nothing to say beyond the buttons coming back.
    }
    // Reached after success and failure alike. An empty key yields an empty string, which
    // _endAction() does not show.
    if (self) {
        _endAction(busy, [failureKey] { return failureKey.isEmpty() ? QString() : appText(failureKey); });
    }
}

// Follows the same course as _openSetup(), but without a mode choice: lookup, screen, reread, end
// of the action.
QCoro::Task<void> FieldWorkPage::_openProduction()
{
    if (_busy || !_resolveResult || !(_resolveResult->canProduction || _resolveResult->canContinueProduction)
        || !_scannedMachineCode) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    const QString machine = *_scannedMachineCode;
    QPointer<FieldWorkPage> self(this);
    QString failureKey;
    try {
        ProductionPayload payload = co_await _productionApi.lookup(_resolveResult->controlNo);
        if (!self) {
            co_return;
        }
        // Taken out first, because the payload is moved into the screen on the next statement and
        // the reread needs the number afterwards.
        const QString controlNo = payload.job.controlNo;
        // Built before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
        QWidget* page =
            productionJobScreen()(_productionApi, std::move(payload), {machine, kFieldWorkRoute, true, _session});
        co_await appPageRoute(this, page);
        if (!self) {
            co_return;
        }
        co_await _rereadAfterScreenAbove(machine, controlNo);
    } catch (const ProductionApiException& error) {
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        // Nothing to say beyond the buttons coming back.
    }
    if (self) {
        _endAction(busy, [failureKey] { return failureKey.isEmpty() ? QString() : appText(failureKey); });
    }
}

// Resumes a paused run after confirmation, through the setup or the production service depending
// on the kind of pause. Success is only announced when the write went through and the machine's
// status could be read again.
QCoro::Task<void> FieldWorkPage::_resumeFromFault()
{
    if (_busy || !_occupancy || !_occupancy->showsResume() || !_occupancy->canResume || !_scannedMachineCode) {
        co_return;
    }
    if (!_occupancyOnScannedMachine()) {
        co_return;
    }
    // Copies are used from here on, so the run that was confirmed is the run that is resumed, even
    // if the page's occupancy changes while the dialog is open.
    const MachineOccupancy occupancy = *_occupancy;
    const QString machine = *_scannedMachineCode;
    const bool setupKind = occupancy.isSetupFaultPaused();
    const QString title = appText(setupKind ? "setup_resume" : "prod_resume");
    QPointer<FieldWorkPage> self(this);
    const bool confirmed =
        co_await showConfirmDialog(this, title, appText(setupKind ? "setup_resume_confirm" : "prod_resume_confirm"),
                                   appText("back_previous"), title);
    // _busy is tested again because it was not held during the dialog, and another action may have
    // started meanwhile.
    if (!self || !confirmed || _busy) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    const QString requestId = productionRequestId("resume_", occupancy.runId);
    FailedWrite failure;
    bool failed = false;
    try {
        if (setupKind) {
            co_await _setupApi.resumeFromFault(occupancy.controlNo, machine, requestId, occupancy.runId,
                                               occupancy.resumeRunKind());
        } else {
            co_await _productionApi.resumeFromFault(occupancy.controlNo, occupancy.runId, machine, requestId);
            // Only reached when the production resume did not throw; a setup resume notifies
            // nobody here.
            ProductionReminderRefresh::notify(occupancy.runId);
        }
    } catch (const SetupApiException& error) {
        failure = failedWrite<SetupApiException>(error, "setup_resume_failed");
        failed = true;
    } catch (const std::exception& error) {
        // Takes the remaining errors of both kinds, so the fallback text still has to be chosen by
        // setupKind.
        failure = failedWrite<ProductionApiException>(error, setupKind ? "setup_resume_failed" : "prod_resume_failed");
        failed = true;
    }
    bool reread = false;
    // An unknown outcome means the write may have arrived, so the machine is asked as after a
    // success. A definite refusal changed nothing and skips the read.
    if (self && (!failed || failure.outcomeUnknown)) {
        reread = co_await _rereadMachineStatus(machine);
    }
    if (!failed && !reread) {
        // The card still shows the pause: it does not say the run goes on.
        failure.words = [setupKind] { return appText(setupKind ? "setup_resume_failed" : "prod_resume_failed"); };
        failed = true;
    }
    if (self) {
        _endAction(
            busy, failed ? failure.words : [setupKind] {
                return appText(setupKind ? "setup_resume_success" : "prod_resume_success");
            });
    }
}

// Reports a fault on the scanned machine, with the work order running there if one is known.
// Success shows no snack; the reread card is the only sign of it.
QCoro::Task<void> FieldWorkPage::_reportFaultFromMachine()
{
    if (_busy || !_scannedMachineCode || !_canReportFault) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    const QString machine = *_scannedMachineCode;
    // Without a known occupancy the report names no work order.
    const MachineOccupancy occupancy = _occupancy.value_or(MachineOccupancy{});
    const bool idle = !_occupancy || occupancy.isIdle();
    // A missing occupancy, an idle machine and an empty work type are all sent as "idle";
    // otherwise the occupancy's own work type goes out.
    const QString workType = idle || occupancy.workType.isEmpty() ? QStringLiteral("idle") : occupancy.workType;
    QPointer<FieldWorkPage> self(this);
    FailedWrite failure;
    bool failed = false;
    try {
        co_await _faultApi.start(occupancy.controlNo, occupancy.jobId, machine, occupancy.processName,
                                 occupancy.stageNo, workType);
    } catch (const std::exception& error) {
        failure = failedWrite<MachineFaultApiException>(error, "nas_connection_failed");
        failed = true;
    }
    // The result is ignored, unlike in _resumeFromFault(): if the read fails, the card keeps its
    // earlier state.
    if (self && (!failed || failure.outcomeUnknown)) {
        co_await _rereadMachineStatus(machine);
    }
    if (self) {
        _endAction(busy, failure.words);
    }
}

// Refreshes both halves of the page after a setup or production screen closes. The strings are
// taken by value so that they live in the coroutine across its awaits. The two reads fail
// separately: a failed status read does not stop the resolve.
QCoro::Task<void> FieldWorkPage::_rereadAfterScreenAbove(QString machine, QString controlNo)
{
    QPointer<FieldWorkPage> self(this);
    // The run may have moved on in the screen above, so an occupancy that could not be confirmed
    // is dropped rather than kept.
    if (!co_await _rereadMachineStatus(machine) && self) {
        _occupancy.reset();
    }
    if (!self) {
        co_return;
    }
    try {
        FieldWorkResolve resolve = co_await _api.resolve(controlNo, machine);
        if (self) {
            _resolveResult = std::move(resolve);
        }
    } catch (const std::exception&) {
        if (self) {
            // The work order is scanned again rather than continued from a state that may be gone.
            _resolveResult.reset();
            _errorText = appText("nas_connection_failed");
        }
    }
}

// Returns whether the read succeeded, not whether the page still exists, so callers test their own
// pointer as well. On failure _occupancy is untouched, and each caller decides what that means.
QCoro::Task<bool> FieldWorkPage::_rereadMachineStatus(QString machine)
{
    QPointer<FieldWorkPage> self(this);
    try {
        FieldWorkMachineStatus status = co_await _api.machineStatus(machine);
        if (self) {
            _occupancy = std::move(status.occupancy);
        }
        co_return true;
    } catch (const std::exception&) {
        // The status shown stays as it was.
    }
    co_return false;
}

// Clears the machine's fault after confirmation, if the session has the right to. The rights and
// the scanned state are checked before the dialog opens.
QCoro::Task<void> FieldWorkPage::_clearFault()
{
    if (_busy || !_resolveResult || !_scannedMachineCode || !canClearMachineFault(_session)) {
        co_return;
    }
    QPointer<FieldWorkPage> self(this);
    const bool confirmed = co_await confirmMachineFaultClear(this);
    // The order or the machine may have been cleared while the dialog was open, and both are
    // dereferenced below.
    if (!self || !confirmed || _busy || !_resolveResult || !_scannedMachineCode) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    const QString machine = *_scannedMachineCode;
    const QString controlNo = _resolveResult->controlNo;
    FailedWrite failure;
    bool failed = false;
    try {
        co_await _faultApi.clear(machine);
    } catch (const std::exception& error) {
        failure = failedWrite<MachineFaultApiException>(error, "nas_connection_failed");
        failed = true;
    }
    // The banner and the clear button are drawn from the resolve result's machineFault, so the
    // order is resolved again to make them go away.
    if (self && (!failed || failure.outcomeUnknown)) {
        try {
            FieldWorkResolve resolve = co_await _api.resolve(controlNo, machine);
            if (!self) {
                co_return;
            }
            _resolveResult = std::move(resolve);
        } catch (const std::exception&) {
            // A failed second resolve keeps the view that was shown.
        }
    }
    if (self) {
        _endAction(busy, failure.words);
    }
}
