/*
 * Shows and drives the sample run of a work order on top of the shared run page. The constructor
 * lays the widgets out once, and _render() then sets their texts, visibility and enabling from
 * _payload, _busy and the fault state, rebuilding only the machine picker and the NG records.
 * _start() and _complete() pass their own gates and then hand a request to the base class, which
 * shows the answer, leaves the page or tells the failure.
 */
#include "ui/setup/setup_sample_page.h"

#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/machines/machine_catalog.h"
#include "core/net/json_read.h"
#include "core/setup/setup_start_recovery.h"
#include "core/setup/setup_write_outcome.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/module_home/step_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/setup/setup_run_lines.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One NG record of the sample: "reason × quantity" over its time.
QWidget* ngEntry(QWidget* parent, const Json& record)
{
    auto* entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("sampleNgEntry"));
    auto* layout = new QVBoxLayout(entry);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    PlainTextLabel* title = addNamedLabel(layout, "sampleNgTitle", 15);
    title->setText(jsonText(record, "option_name") + QStringLiteral(" × ") + jsonText(record, "quantity"));
    addNamedLabel(layout, "sampleNgTime", 13, QFont::Normal, ThemeColor::secondaryText)
        ->setText(jsonText(record, "created_at"));
    return entry;
}

// A failed sample start shows the sample's own texts; without the server's answer, that the
// sample did not start.
QString sampleStartFailureKey(const SetupWriteOutcome& outcome)
{
    return outcome.error ? setupSampleStartFailureKey(*outcome.error) : QStringLiteral("sample_start_failed");
}

} // namespace

// The widgets are added in the order they appear on the screen. _begin() has to come last: it
// draws at once, and _render() uses the bar, footer, banner and buttons without null tests. The
// overrides below are already in force in this constructor's body, so that draw reaches them.
SetupSamplePage::SetupSamplePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine,
                                 QString backTarget, const Session& session, QWidget* parent)
    : SetupRunPage(api, std::move(payload), std::move(fixedMachine), std::move(backTarget), session, parent)
{
    setObjectName(QStringLiteral("setupSamplePage"));
    QVBoxLayout* layout = _startColumn();
    QWidget* column = layout->parentWidget();
    _drawingLine = addNamedLabel(layout, "drawingLine", 22, QFont::Bold);
    _quantityLine = addNamedLabel(layout, "quantityLine", 16);
    _processLine = addNamedLabel(layout, "processLine", 16);
    _closedLine = addNamedLabel(layout, "forceClosedNotice", 16, QFont::Bold, ThemeColor::errorText);
    // _banner belongs to the base class, whose _renderFault() fills it, but the page makes it so
    // that it can choose its place.
    _banner = new MachineFaultBanner(column);
    layout->addWidget(_banner);

    _addMachineChoice(layout);
    _runLines = new SetupRunLines(column);
    layout->addWidget(_runLines);
    _startButton = addStepButton(this, layout, "startButton", "filled", [this] { return _start(); });
    _completeButton = addStepButton(this, layout, "completeButton", "filled", [this] { return _complete(); });
    _follow.addOutcomeLine(layout);
    _addFaultButtons(layout);
    _ngButton = addStepButton(this, layout, "ngButton", "outlined", [this] { return _openNg(); });

    _ngRecords = new QVBoxLayout;
    _ngRecords->setContentsMargins(0, 8, 0, 0);
    _ngRecords->setSpacing(0);
    layout->addLayout(_ngRecords);
    _finishColumn(layout);
    _begin();
}

// The pointer leads into the payload passed in, so it must not be kept once that payload is
// replaced. A completed sample is returned too; only an order without any sample gives null.
const SetupRunInfo* SetupSamplePage::_runIn(const SetupPayload& payload) const
{
    return payload.sampleRun ? &*payload.sampleRun : nullptr;
}

// A fault reported from this page goes out with stage 0 and the work type "sample", whatever the
// payload holds.
long long SetupSamplePage::_faultStageNo() const
{
    return 0;
}

QString SetupSamplePage::_faultWorkType() const
{
    return QStringLiteral("sample");
}

// The same test as the one _start() makes before sending, so a start and its look-up agree on what
// counts as started.
bool SetupSamplePage::_lookupShowsStarted(const SetupPayload& payload, const QString& controlNo,
                                          const QString& machineCode) const
{
    return setupSampleLookupShowsActive(payload, controlNo, machineCode);
}

// Either the label or the number is enough to name the machine; the "not selected" text needs both
// to be empty.
QString SetupSamplePage::_machineDisplay(const SetupRunInfo& run) const
{
    if (run.machineLabel.isEmpty() && run.machineNo.isEmpty()) {
        return appText("setup_machine_not_selected");
    }
    return machineDisplayName(run.machineNo, std::nullopt, run.machineLabel);
}

// The gates run from silent to spoken: a press while busy is dropped, while a lock or a missing
// machine is told to the user. No wait lies between them and the request, so what they found still
// holds when it is made.
QCoro::Task<void> SetupSamplePage::_start()
{
    if (_busy) {
        co_return;
    }
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    const QString machine = _selectedMachine.value_or(QString());
    if (machine.isEmpty()) {
        SnackBar::show(this, [] { return appText("setup_select_machine"); });
        co_return;
    }
    const QString controlNo = _payload.job.controlNo;
    // The payload already shows this sample active on this machine, so a second start would add
    // nothing.
    if (setupSampleLookupShowsActive(_payload, controlNo, machine)) {
        co_return;
    }
    // The control number and machine are given twice: once for the request, once for the look-up
    // that may follow a failure.
    co_await _sendStart(_api.startSample(controlNo, machine), controlNo, machine, setupSampleShouldRecover,
                        sampleStartFailureKey);
}

QCoro::Task<void> SetupSamplePage::_complete()
{
    // The button is disabled while busy; a press that slips through still sends nothing.
    if (_busy) {
        co_return;
    }
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    QPointer<SetupSamplePage> self(this);
    // A sample closed before the server's NG records are known could close without an entry that
    // was not received, or keep one the user was never told of.
    std::optional<NgSettled> settled = co_await _follow.ngSettled();
    // Nothing is asked before the sample closes: the user reads first what a read just found. And
    // the read took its time: another step may have begun meanwhile.
    if (!self || !settled || settled->named() || _busy) {
        co_return;
    }
    // Moving out of the settled state uses it up, which is why named() is asked before. The pass
    // goes straight into the request, with no wait in between.
    co_await _sendCompletion(_api.completeSample(std::move(*settled).pass()), [] { return appText("setup_finished"); });
}

// Rebuilds the whole list on each draw. Without records the heading is left out as well, so
// nothing remains of an earlier list.
void SetupSamplePage::_renderNgRecords()
{
    clearRebuiltLayout(_ngRecords);
    if (_payload.ngRecords.empty()) {
        return;
    }
    // The records are children of the column widget, which is reached here through the parent of
    // _runLines.
    QWidget* box = _runLines->parentWidget();
    PlainTextLabel* heading = plainTextLabel(box, 16, QFont::Bold);
    heading->setObjectName(QStringLiteral("sampleNgHeading"));
    heading->setText(appText("setup_ng"));
    _ngRecords->addWidget(heading);
    for (const Json& record : _payload.ngRecords) {
        _ngRecords->addWidget(ngEntry(box, record));
    }
}

// Sets every text anew on each draw, so texts loaded late and a changed payload show without
// further bookkeeping. Callers that change _busy draw again themselves, since the buttons follow
// it only here.
void SetupSamplePage::_render()
{
    _bar->titleLabel()->setText(appText("setup_mode_sample"));
    const SetupJobInfo& job = _payload.job;
    _drawingLine->setText(appText("setup_drawing_no") + kFullWidthColon + job.drawingNo);
    _quantityLine->setText(appText("setup_erp_qty") + kFullWidthColon + QString::number(job.quantity)
                           + QStringLiteral(" PCS"));
    _processLine->setText(appText("setup_current_process") + kFullWidthColon + processNameText(job.currentProcess));
    // Closed by force: nothing more to start or report, its sample ended at the close.
    const bool closed = job.isForceClosed;
    _closedLine->setVisible(closed);
    _closedLine->setText(appText("setup_job_force_closed"));

    const SetupRunInfo* run = _run();
    const QString status = run ? run->status : QString();
    const bool running = status == QLatin1String("in_progress");
    // On an order closed by force, a run that is no longer in progress counts as completed
    // whatever its status says, so its lines stay with the total time. With no run at all this is
    // false and no run lines show.
    const bool completed = status == QLatin1String("completed") || (closed && run && !running);
    const bool paused = _timingPaused();
    const bool locked = _setupLocked();

    _renderMachineChoice(!running && !completed && !closed);
    _startButton->setVisible(!running && !completed && !closed);
    // A scanned machine fills _selectedMachine from the outset, so the button needs no pick then.
    _startButton->setEnabled(!_busy && _selectedMachine.has_value() && !locked);
    _startButton->setText(shownText(appText("setup_start_sample")));

    _runLines->setVisible(running || completed);
    if (running || completed) {
        // Completed is tested first, so a finished sample shows its total even if it is still
        // marked as paused. A running one shows prod_actual_elapsed while paused and setup_elapsed
        // otherwise.
        const char* durationKey = completed ? "setup_duration_total" : paused ? "prod_actual_elapsed" : "setup_elapsed";
        // The run cannot be null here: without one the status is empty, and both running and
        // completed are false.
        _runLines->setRun(*run, _machineDisplay(*run), durationKey);
    }
    _completeButton->setVisible(running);
    _completeButton->setEnabled(!_busy && !locked);
    _completeButton->setText(shownText(appText("setup_complete_sample")));
    _renderFault(running);

    // NG can be entered before the start and after completion as well; only a close by force hides
    // the button.
    _ngButton->setVisible(!closed);
    _ngButton->setEnabled(!_busy && !locked);
    _ngButton->setText(shownText(appText("setup_ng")));
    _renderNgRecords();
    _footer->refreshTexts();
}
