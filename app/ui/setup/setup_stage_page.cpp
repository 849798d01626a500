/*
 * Builds the setup screen once and then redraws it from state. The constructor creates the widgets
 * in screen order, and _render() derives their texts, visibility and enabled state from _payload,
 * _busy and _shownFault, rebuilding the stage rows and the NG summary each time. SetupRunPage
 * reaches this page through the overrides, which tell it where the run lies in a payload and which
 * stage and work type a fault belongs to. _start() and _editStagePiece() are coroutines that turn
 * away while _busy is set, check what the user may do, and only then send their request.
 */
#include "ui/setup/setup_stage_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/piece_time.h"
#include "core/setup/setup_stage_of_text.h"
#include "core/setup/setup_start_recovery.h"
#include "core/setup/setup_status_text.h"
#include "core/setup/setup_write_outcome.h"
#include "ui/exception/ng_reason_summary.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/module_home/page_request.h"
#include "ui/module_home/step_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/setup/piece_time_dialog.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/setup/setup_run_lines.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Anything below one second counts as no piece time, so 0 gives the "missing" text instead of a
// zero time.
QString pieceLabel(const SetupStageInfo& stage)
{
    if (stage.pieceSeconds < 1) {
        return appText("production_piece_time_missing");
    }
    const PieceTimeParts parts = pieceSecondsToParts(stage.pieceSeconds);
    return appText("prod_piece_time_short") + kFullWidthColon + QString::number(parts.minutes) + QLatin1Char(' ')
        + appText("setup_minutes") + QLatin1Char(' ') + QString::number(parts.seconds) + QLatin1Char(' ')
        + appText("prod_seconds_unit");
}

// A failed start shows the client's failure, or the server's refusal.
QString startFailureKey(const SetupWriteOutcome& outcome)
{
    return outcome.failureKey();
}

} // namespace

// The order of the calls is the order on the screen, since each adds to the end of the same
// column. The piece fields are filled before _begin(), which comes last because the widgets that
// _render() uses must exist by then.
SetupStagePage::SetupStagePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine,
                               QString backTarget, const Session& session, QWidget* parent)
    : SetupRunPage(api, std::move(payload), std::move(fixedMachine), std::move(backTarget), session, parent)
{
    setObjectName(QStringLiteral("setupStagePage"));
    QVBoxLayout* layout = _startColumn();
    QWidget* column = layout->parentWidget();
    _banner = new MachineFaultBanner(column);
    layout->addWidget(_banner);
    _drawingLine = addNamedLabel(layout, "drawingLine", 22, QFont::Bold);
    _processLine = addNamedLabel(layout, "processLine", 16);
    _quantityLine = addNamedLabel(layout, "quantityLine", 16);

    auto* stages = new QWidget(column);
    _stages = new QVBoxLayout(stages);
    _stages->setContentsMargins(0, 8, 0, 8);
    _stages->setSpacing(0);
    layout->addWidget(stages);

    _runBox = new SetupRunLines(column);
    layout->addWidget(_runBox);

    _pieceFields = new PieceTimeFields(column);
    layout->addWidget(_pieceFields);
    _pieceNoRight = addNamedLabel(layout, "pieceNoRight", 14, QFont::Normal, ThemeColor::errorText);
    _addMachineChoice(layout);
    _startButton = addStepButton(this, layout, "startButton", "filled", [this] { return _start(); });
    _completeButton = addStepButton(this, layout, "completeButton", "filled", [this] { return _complete(); });
    _follow.addOutcomeLine(layout);
    _addFaultButtons(layout);

    _ngSummary = new QVBoxLayout;
    _ngSummary->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(_ngSummary);
    _finishColumn(layout);
    _fillPieceFieldsFromStage();
    _begin();
}

// The pointer leads into the given payload, so it holds only while that payload lives and its
// activeRun is not replaced. Null means that the payload has no run.
const SetupRunInfo* SetupStagePage::_runIn(const SetupPayload& payload) const
{
    return payload.activeRun ? &*payload.activeRun : nullptr;
}

// 0 stands for "no stage known".
long long SetupStagePage::_faultStageNo() const
{
    return _stageNo().value_or(0);
}

QString SetupStagePage::_faultWorkType() const
{
    return QStringLiteral("setup");
}

bool SetupStagePage::_lookupShowsStarted(const SetupPayload& payload, const QString& controlNo,
                                         const QString& machineCode) const
{
    return setupStartLookupShowsActive(payload, controlNo, machineCode);
}

// Either source is enough: the session's permission or the flag the payload carries. The answer
// can therefore change with a new payload, which is why it is asked at each use.
bool SetupStagePage::_editPieceAllowed() const
{
    return _session.can(QStringLiteral("edit_setup_piece_time")) || _payload.canEditPieceTime;
}

// The payload's current stage wins over the run's. With current stage 3 and a run on stage 2 the
// answer is 3; the run counts only when there is no current stage. Callers pick their own fallback
// for none: 0 for a fault, 1 for the title.
std::optional<long long> SetupStagePage::_stageNo() const
{
    if (_payload.currentStage) {
        return _payload.currentStage->stageNo;
    }
    return _run() ? _run()->stageNo : std::nullopt;
}

long long SetupStagePage::_total() const
{
    return _payload.totalStages.value_or(0);
}

// 0 means that the fields give no piece time. _start() sends that 0 along as it is, while
// _complete() refuses to go on with it.
long long SetupStagePage::_pieceSecondsOrZero() const
{
    return _pieceFields->pieceSeconds().value_or(0);
}

// Fills only when both fields are empty, so a payload that arrives while somebody types does not
// overwrite the entry. A stage with 0 seconds leaves the fields empty.
void SetupStagePage::_fillPieceFieldsFromStage()
{
    if (_payload.currentStage && _payload.currentStage->pieceSeconds > 0 && _pieceFields->bothEmpty()) {
        _pieceFields->setParts(pieceSecondsToParts(_payload.currentStage->pieceSeconds));
    }
}

// Without a run the machine choice falls back to the fixed machine, or to none if the page was
// opened without one. During a run the selection is left alone.
void SetupStagePage::_payloadTaken()
{
    if (!_runInProgress()) {
        _selectedMachine = _fixedMachine;
    }
    _fillPieceFieldsFromStage();
}

// A second call during a request ends silently, while an active fault and a missing machine are
// each told to the user. Nothing is touched after the final co_await, so no guard for a page that
// has gone is needed here.
QCoro::Task<void> SetupStagePage::_start()
{
    if (_busy) {
        co_return;
    }
    if (_shownFault.active) {
        SnackBar::show(this, [] { return appText("machine_fault_active"); });
        co_return;
    }
    // Folds "nothing selected" and "an empty code selected" into one case for the check below.
    const QString machine = _selectedMachine.value_or(QString());
    if (machine.isEmpty()) {
        SnackBar::show(this, [] { return appText("setup_select_machine"); });
        co_return;
    }
    // A copy in the coroutine's frame: it keeps naming the order the start was sent for even if
    // _payload is replaced during the wait.
    const QString controlNo = _payload.job.controlNo;
    co_await _sendStart(_api.startSetup(controlNo, machine, _pieceSecondsOrZero()), controlNo, machine,
                        setupStartShouldRecover, startFailureKey);
}

// The stage is taken by value because the coroutine outlives the click: the rows and _payload may
// be replaced while the dialog is open, and a reference into them would dangle.
QCoro::Task<void> SetupStagePage::_editStagePiece(SetupStageInfo stage)
{
    if (_busy) {
        co_return;
    }
    if (!_editPieceAllowed()) {
        SnackBar::show(this, [] { return appText("setup_piece_time_no_permission"); });
        co_return;
    }
    if (stage.pieceSecondsLocked) {
        SnackBar::show(this, [] { return appText("setup_piece_time_locked"); });
        co_return;
    }
    // Becomes null if the page is destroyed while the dialog is open. It has to be tested before
    // any member is used after a co_await.
    QPointer<SetupStagePage> self(this);
    const PieceTimeAnswer answer = co_await askPieceTime(this, stage.pieceSeconds);
    if (!self || !answer.saved) {
        co_return;
    }
    // Saved without a value is not the same as cancelled: the user is told that a piece time is
    // required, and nothing is sent.
    if (!answer.pieceSeconds) {
        SnackBar::show(this, [] { return appText("setup_piece_time_required"); });
        co_return;
    }
    // Checked again because the first check was made before the dialog, and another request may
    // have begun while it was open.
    if (_busy) {
        co_return;
    }
    const PageRequestEnd end = co_await sendPageRequest<SetupApiException>(
        this, _busy, &SetupStagePage::_render,
        _api.updatePieceSeconds(_payload.job.controlNo, stage.stageNo, *answer.pieceSeconds), "setup_save_failed",
        [this](SetupPayload payload, BusyScope& busy) -> QCoro::Task<void> {
            // Given up before the wait, so the busy scope is not held through the whole of
            // showAnswer().
            busy.release();
            co_await _follow.showAnswer(std::move(payload));
        });
    if (self && end == PageRequestEnd::unanswered) {
        // The piece time may have been saved all the same.
        co_await _reloadDuration();
    }
}

// Makes every row anew from _payload.stages, so no row has to be matched to an earlier one. The
// edit buttons it collects are enabled or disabled afterwards by _render().
void SetupStagePage::_renderStages()
{
    clearRebuiltLayout(_stages);
    // The buttons belong to the rows cleared just above. Left in the list, they would be stale
    // pointers in the loop of _render().
    _editButtons.clear();
    QWidget* box = _stages->parentWidget();
    const bool editable = _editPieceAllowed();
    for (const SetupStageInfo& stage : _payload.stages) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("stageRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        PlainTextLabel* title = plainTextLabel(row, 15, QFont::Bold);
        title->setObjectName(QStringLiteral("stageTitle"));
        title->setText(setupStageOfText(stage.stageNo, _total()));
        texts->addWidget(title);
        PlainTextLabel* piece = plainTextLabel(row, 13, QFont::Normal, ThemeColor::secondaryText);
        piece->setObjectName(QStringLiteral("stagePiece"));
        piece->setText(pieceLabel(stage));
        texts->addWidget(piece);
        // The stretch of 1 gives the texts the spare width, which pushes the edit button and the
        // status to the right edge.
        rowLayout->addLayout(texts, 1);
        // Only a completed stage gets the button, and only if its time is not locked and the user
        // may edit. The current stage's time is entered in the piece fields instead.
        if (stage.status == QLatin1String("completed") && !stage.pieceSecondsLocked && editable) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("editPieceButton"));
            edit->setText(QStringLiteral(u"✎"));
            edit->setAutoRaise(true);
            // The lambda copies the stage, since the loop's reference leads into _payload and
            // would not outlast its replacement.
            connect(edit, &QToolButton::clicked, this, [this, stage] { fireAndForget(_editStagePiece(stage)); });
            rowLayout->addWidget(edit);
            _editButtons.append(edit);
        }
        PlainTextLabel* status = plainTextLabel(row, 14, QFont::Normal, ThemeColor::secondaryText);
        status->setObjectName(QStringLiteral("stageStatus"));
        status->setText(appText(setupStatusText(stage.status)));
        rowLayout->addWidget(status);
        _stages->addWidget(row);
    }
}

// May be called at any time after construction, as it reads the state and changes only widgets.
// sendPageRequest() is given it as well.
void SetupStagePage::_render()
{
    const std::optional<long long> stageNo = _stageNo();
    // Without a known stage the title speaks of stage 1, while the NG summary below receives the
    // missing number as it is.
    _bar->titleLabel()->setText(setupStageOfText(stageNo.value_or(1), _total()));
    const SetupJobInfo& job = _payload.job;
    _drawingLine->setText(appText("setup_drawing_no") + kFullWidthColon + job.drawingNo);
    _processLine->setText(appText("setup_current_process") + kFullWidthColon + job.currentProcess);
    _quantityLine->setText(appText("setup_erp_qty") + kFullWidthColon + QString::number(job.quantity));

    const bool running = _runInProgress();
    const bool paused = _timingPaused();
    const bool faultActive = _shownFault.active;
    _renderStages();
    // Must follow _renderStages(), which has just replaced the buttons; new ones start out
    // enabled.
    for (QToolButton* edit : _editButtons) {
        edit->setEnabled(!_busy && !faultActive && !paused);
    }

    _runBox->setVisible(running);
    if (running) {
        // The dereference relies on _runInProgress() being true only when _run() has a run.
        const SetupRunInfo& run = *_run();
        _runBox->setRun(run, machineDisplayName(run.machineNo, std::nullopt, run.machineLabel),
                        paused ? "prod_actual_elapsed" : "setup_elapsed");
    }

    const bool editAllowed = _editPieceAllowed();
    const bool pieceLocked = _payload.currentStage && _payload.currentStage->pieceSecondsLocked;
    // Before a start only the right to edit counts. During a run a locked time, an active fault or
    // a pause closes the fields too: a user with the right can type before the start, but not
    // while the run is paused.
    _pieceFields->setEnabled(running ? editAllowed && !pieceLocked && !faultActive && !paused : editAllowed);
    _pieceFields->retranslate();
    _pieceNoRight->setVisible(!running && !editAllowed);
    _pieceNoRight->setText(appText("setup_piece_time_no_permission"));

    _renderMachineChoice(!running);

    _startButton->setVisible(!running);
    // A start needs a selected machine as well. _start() still tests for an empty code, because
    // has_value() is true for one.
    _startButton->setEnabled(!_busy && _selectedMachine.has_value() && !faultActive && !paused);
    _startButton->setText(shownText(appText("setup_start")));
    _completeButton->setVisible(running);
    // A missing piece time does not disable the button; _complete() tells the user about it when
    // pressed.
    _completeButton->setEnabled(!_busy && !faultActive && !paused);
    _completeButton->setText(shownText(appText("setup_complete")));
    _renderFault(running);

    clearRebuiltLayout(_ngSummary);
    // The summary is made new at each render from the records and the stage number, with the
    // page's column as its parent.
    _ngSummary->addWidget(new NgReasonSummary(_payload.ngRecords, stageNo, _runBox->parentWidget()));
    _footer->refreshTexts();
}
