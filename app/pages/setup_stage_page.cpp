/*
 * Shows the setup stage of one work order and lets the user start it on a machine, follow its
 * running time and edit piece times of finished stages. The constructor builds the lasting
 * widgets; _render derives their state from _payload, _shownFault, _selectedMachine, _busy and the
 * user's rights. New payloads pass through _refresh, which stores them, adjusts the machine
 * choice, piece fields and timer, draws, and then has _syncFault ask for the machine's fault state
 * and draw again. While a run is in progress and not paused, a timer repeats the lookup. Writes
 * hold _busy, which must be released before the drawing that follows.
 */
#include "pages/setup_stage_page.h"

#include "base/busy_scope.h"
#include "base/fire_and_forget.h"
#include "erp/piece_time_dialog.h"
#include "erp/piece_time_fields.h"
#include "erp/setup_machine_dropdown.h"
#include "exception_ui/ng_reason_summary.h"
#include "l10n/app_text.h"
#include "l10n/duration_format.h"
#include "machine_fault/machine_fault_rights.h"
#include "machine_fault_ui/fault_pause_section.h"
#include "machine_fault_ui/machine_fault_banner.h"
#include "machines/machine_catalog.h"
#include "navigation/app_navigation.h"
#include "navigation/module_navigation_footer.h"
#include "setup/piece_time.h"
#include "setup/setup_machines.h"
#include "setup/setup_stage_of_text.h"
#include "setup/setup_start_recovery.h"
#include "setup/setup_status_text.h"
#include "toolkit/page_frame.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/snack_bar.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kColon = QStringLiteral(u"：");
// Shared by all pages of this type and read once, in the constructor. Changing it affects pages
// built afterwards, not those already open.
std::chrono::milliseconds s_refreshPeriod = SetupStagePage::kRefreshPeriod;

PlainTextLabel* addLine(QWidget* parent, QVBoxLayout* layout, const char* name, int size,
                        QFont::Weight weight = QFont::Normal, const QColor& color = {})
{
    PlainTextLabel* label = plainTextLabel(parent, size, weight, color);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}

// Fewer than 1 second counts as not set, so 0 gives the "missing" text instead of a time of zero
// minutes and zero seconds.
QString pieceLabel(const SetupStageInfo& stage)
{
    if (stage.pieceSeconds < 1) {
        return appText("production_piece_time_missing");
    }
    const PieceTimeParts parts = pieceSecondsToParts(stage.pieceSeconds);
    return appText("prod_piece_time_short") + kColon + QString::number(parts.minutes) + QLatin1Char(' ')
        + appText("setup_minutes") + QLatin1Char(' ') + QString::number(parts.seconds) + QLatin1Char(' ')
        + appText("prod_seconds_unit");
}

} // namespace

void SetupStagePage::setRefreshPeriodForTests(std::chrono::milliseconds period)
{
    s_refreshPeriod = period;
}

// The closing steps have an order: the interval is set before _syncTimer may start the timer, and
// the piece fields are filled before the first drawing. The fault request comes last, so the page
// appears without waiting for it.
SetupStagePage::SetupStagePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine,
                               QString backTarget, QString role, QStringList permissions, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
    , _fixedMachine(std::move(fixedMachine))
    , _backTarget(std::move(backTarget))
    , _role(std::move(role))
    , _permissions(std::move(permissions))
    , _faultApi(api.cookie(), api.language())
    , _selectedMachine(_fixedMachine)
{
    setObjectName(QStringLiteral("setupStagePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _bar = appNavBar(this, QString());
    outer->addWidget(_bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _banner = new MachineFaultBanner(column);
    layout->addWidget(_banner);
    _drawingLine = addLine(column, layout, "drawingLine", 22, QFont::Bold);
    _processLine = addLine(column, layout, "processLine", 16);
    _quantityLine = addLine(column, layout, "quantityLine", 16);

    auto* stages = new QWidget(column);
    // The stage rows get a widget of their own; _renderStages finds it again through the layout's
    // parentWidget and makes it the parent of new rows.
    _stages = new QVBoxLayout(stages);
    _stages->setContentsMargins(0, 8, 0, 8);
    _stages->setSpacing(0);
    layout->addWidget(stages);

    _runBox = new QWidget(column);
    auto* run = new QVBoxLayout(_runBox);
    run->setContentsMargins(0, 0, 0, 0);
    run->setSpacing(6);
    _runMachineLine = addLine(_runBox, run, "runMachineLine", 18, QFont::Bold);
    _startedLine = addLine(_runBox, run, "startedLine", 15);
    _elapsedLine = addLine(_runBox, run, "elapsedLine", 15);
    _pausedLine = addLine(_runBox, run, "pausedLine", 15, QFont::Bold, ThemeColor::errorText);
    _pauseStartedLine = addLine(_runBox, run, "pauseStartedLine", 15);
    _faultPauses = new QVBoxLayout;
    _faultPauses->setContentsMargins(0, 0, 0, 0);
    run->addLayout(_faultPauses);
    layout->addWidget(_runBox);

    _pieceFields = new PieceTimeFields(column);
    layout->addWidget(_pieceFields);
    _pieceNoRight = addLine(column, layout, "pieceNoRight", 14, QFont::Normal, ThemeColor::errorText);
    _fixedMachineLine = addLine(column, layout, "fixedMachineLine", 18, QFont::Bold);
    _machinePicker = new QVBoxLayout;
    _machinePicker->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_machinePicker);

    const auto addButton = [&](const char* name, const char* style, QCoro::Task<void> (SetupStagePage::*step)()) {
        QPushButton* button = fullWidthButton(column, QString(), 48, style);
        button->setObjectName(QString::fromLatin1(name));
        // The handler copies step, a parameter that is gone once addButton returns. Capturing by
        // reference, as the outer lambda does, would leave it dangling at the first click.
        connect(button, &QPushButton::clicked, this, [this, step] { fireAndForget((this->*step)()); });
        layout->addWidget(button);
        return button;
    };
    _startButton = addButton("startButton", "filled", &SetupStagePage::_start);
    _completeButton = addButton("completeButton", "filled", &SetupStagePage::_complete);
    _clearFaultButton = addButton("clearFaultButton", "outlined", &SetupStagePage::_clearFault);
    _reportFaultButton = addButton("reportFaultButton", "outlined", &SetupStagePage::_startFault);

    _ngSummary = new QVBoxLayout;
    _ngSummary->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(_ngSummary);
    _footer = new ModuleNavigationFooter({false, _backTarget}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _timer.setInterval(s_refreshPeriod);
    connect(&_timer, &QTimer::timeout, this, [this] { fireAndForget(_reloadDuration()); });
    _fillPieceFieldsFromStage();
    _syncTimer();
    _render();
    fireAndForget(_syncFault());
}

const SetupRunInfo* SetupStagePage::_run() const
{
    // The pointer leads into _payload and is null without an active run. Fetch it anew after a
    // co_await or a _refresh, since replacing _payload makes an old one invalid.
    return _payload.activeRun ? &*_payload.activeRun : nullptr;
}

bool SetupStagePage::_runInProgress() const
{
    // An active run with another status counts as not running, so the page then offers the start
    // controls.
    return _run() && _run()->status == QLatin1String("in_progress");
}

bool SetupStagePage::_timingPaused() const
{
    return _run() && _run()->timingPaused;
}

bool SetupStagePage::_setupLocked() const
{
    // Two sources are joined here: the fault last shown, which may come from the separate status
    // request, and the pause reported with the run. Either one is enough to lock.
    return _shownFault.active || _timingPaused();
}

bool SetupStagePage::_editPieceAllowed() const
{
    // The three grants are independent: the admin role, the permission in the user's list, or the
    // server's flag for this payload.
    return _role == QLatin1String("admin") || _permissions.contains(QStringLiteral("edit_setup_piece_time"))
        || _payload.canEditPieceTime;
}

std::optional<long long> SetupStagePage::_stageNo() const
{
    // The current stage wins over the run: with current stage 2 and a run in stage 1 the answer is
    // 2. With neither there is no number, and _render uses 1 for the title.
    if (_payload.currentStage) {
        return _payload.currentStage->stageNo;
    }
    return _run() ? _run()->stageNo : std::nullopt;
}

long long SetupStagePage::_total() const
{
    return _payload.totalStages.value_or(0);
}

QString SetupStagePage::_faultMachineCode() const
{
    // A run's own machine comes first, because the fault that matters is the one on the machine in
    // use. Before a run it is the fixed machine, or else the picked one; an empty result means
    // there is nothing to ask about.
    if (_run() && !_run()->machineNo.isEmpty()) {
        return _run()->machineNo;
    }
    return _fixedMachine.value_or(_selectedMachine.value_or(QString())).trimmed();
}

long long SetupStagePage::_pieceSecondsOrZero() const
{
    // Incomplete input becomes 0, the same value that pieceLabel shows as missing, so a setup can
    // start without a piece time.
    return _pieceFields->pieceSeconds().value_or(0);
}

void SetupStagePage::_fillPieceFieldsFromStage()
{
    // Filling only when both fields are empty protects typing from the periodic refresh: a user
    // who has entered just the minutes keeps them. If both are cleared, the next refresh puts the
    // stage's value back.
    if (_payload.currentStage && _payload.currentStage->pieceSeconds > 0 && _pieceFields->bothEmpty()) {
        _pieceFields->setParts(pieceSecondsToParts(_payload.currentStage->pieceSeconds));
    }
}

void SetupStagePage::_syncTimer()
{
    // Stopping first also restarts the count, so the next lookup comes a full period after the
    // latest payload. During a pause the timer stays off, since the effective time does not
    // advance.
    _timer.stop();
    if (_runInProgress() && !_timingPaused()) {
        _timer.start();
    }
}

QCoro::Task<void> SetupStagePage::_reloadDuration()
{
    QPointer<SetupStagePage> self(this);
    try {
        // Received into a local, so that the page is not touched until it is known to exist. The
        // handler below needs no such check because it uses no member.
        SetupPayload payload = co_await _api.lookup(_payload.job.controlNo);
        if (!self) {
            co_return;
        }
        // A write still under way keeps its busy state: its own reply clears it.
        co_await _refresh(std::move(payload));
    } catch (const std::exception&) {
        // The next tick tries again.
    }
}

// _payload must be replaced first, as each later step reads it. The first drawing still uses the
// earlier _shownFault; _syncFault draws again once it knows the present one.
QCoro::Task<void> SetupStagePage::_refresh(SetupPayload payload)
{
    _payload = std::move(payload);
    // Without a run in progress, a machine picked earlier is forgotten and the choice returns to
    // the fixed one, or to none. During a run it is kept.
    if (!_runInProgress()) {
        _selectedMachine = _fixedMachine;
    }
    _fillPieceFieldsFromStage();
    _syncTimer();
    _render();
    co_await _syncFault();
}

QCoro::Task<void> SetupStagePage::_syncFault()
{
    QPointer<SetupStagePage> self(this);
    MachineFaultInfo shown = _payload.machineFault;
    const QString code = _faultMachineCode();
    // A fault already active in the payload is taken as it is, without a request. Otherwise the
    // status request may reveal one that the payload does not carry.
    if (!_payload.machineFault.active && !code.isEmpty()) {
        try {
            MachineFaultInfo status = co_await _faultApi.status(code);
            if (!self) {
                co_return;
            }
            shown = status;
        } catch (const std::exception&) {
            // The page is checked here as well, because execution goes on after the handler and
            // writes _shownFault. A failed request falls back to the payload's state.
            if (!self) {
                co_return;
            }
            shown = _payload.machineFault;
        }
    }
    _shownFault = shown;
    _render();
}

// Sends the start and, when it fails in a way that leaves the result uncertain, looks the order up
// to see whether it took effect after all. An error message appears only when that lookup does not
// confirm the start.
QCoro::Task<void> SetupStagePage::_start()
{
    if (_busy) {
        co_return;
    }
    if (_shownFault.active) {
        SnackBar::show(this, appText("machine_fault_active"));
        co_return;
    }
    const QString machine = _selectedMachine.value_or(QString());
    // The button is enabled as soon as a machine value is set, even an empty one, so the text
    // itself is tested here.
    if (machine.isEmpty()) {
        SnackBar::show(this, appText("setup_select_machine"));
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    BusyScope busy(this, _busy);
    _render();
    // Copied because the recovery lookup must ask about the same order even if _payload is
    // replaced while the request runs.
    const QString controlNo = _payload.job.controlNo;
    std::optional<QString> failureKey;
    // C++ does not allow co_await inside a catch handler, so the handlers only record the message
    // key and this flag, and recovery runs after them. It starts as true for failures other than
    // SetupApiException, where the request may have reached the server; for that type
    // setupStartShouldRecover decides.
    bool recover = true;
    try {
        SetupPayload payload = co_await _api.startSetup(controlNo, machine, _pieceSecondsOrZero());
        if (!self) {
            co_return;
        }
        // _refresh draws the page, so the flag has to be down by then or the buttons would be
        // drawn disabled.
        busy.release();
        co_await _refresh(std::move(payload));
        co_return;
    } catch (const SetupApiException& error) {
        failureKey = error.messageKey;
        recover = setupStartShouldRecover(error);
    } catch (const std::exception&) {
        failureKey = QStringLiteral("setup_save_failed");
    }
    if (!self) {
        co_return;
    }
    // True means there is nothing left to do: either the start was confirmed and drawn, or the
    // page is gone. After false the page still has to be checked, because it may have been
    // destroyed during the lookup.
    if (recover && co_await _recoverStartFromLookup(controlNo, machine)) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, appText(*failureKey));
}

QCoro::Task<bool> SetupStagePage::_recoverStartFromLookup(QString controlNo, QString machineCode)
{
    QPointer<SetupStagePage> self(this);
    try {
        SetupPayload payload = co_await _api.lookup(controlNo);
        if (!self) {
            // Reports true for a destroyed page so that _start returns at once and touches no
            // member.
            co_return true;
        }
        if (!setupStartLookupShowsActive(payload, controlNo, machineCode)) {
            co_return false;
        }
        // The busy scope belongs to _start and is out of reach here, so the flag is cleared
        // directly before _refresh draws.
        _busy = false;
        co_await _refresh(std::move(payload));
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// The stage is taken by value: the rows are rebuilt by refreshes while the dialog is open, and
// this copy keeps the clicked stage's number and time.
QCoro::Task<void> SetupStagePage::_editStagePiece(SetupStageInfo stage)
{
    if (_busy) {
        co_return;
    }
    // Rights and lock are tested again at the click, with a message for each, although
    // _renderStages already leaves out the button when either forbids the edit.
    if (!_editPieceAllowed()) {
        SnackBar::show(this, appText("setup_piece_time_no_permission"));
        co_return;
    }
    if (stage.pieceSecondsLocked) {
        SnackBar::show(this, appText("setup_piece_time_locked"));
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    const PieceTimeAnswer answer = co_await askPieceTime(this, stage.pieceSeconds);
    if (!self || !answer.saved) {
        co_return;
    }
    // The dialog can be saved with no time in it. That is refused with a message and nothing is
    // sent.
    if (!answer.pieceSeconds) {
        SnackBar::show(this, appText("setup_piece_time_required"));
        co_return;
    }
    // The page was not busy while the dialog was open, so another write may have begun since the
    // first test.
    if (_busy) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    QString failureKey;
    try {
        SetupPayload payload =
            co_await _api.updatePieceSeconds(_payload.job.controlNo, stage.stageNo, *answer.pieceSeconds);
        if (!self) {
            co_return;
        }
        busy.release();
        co_await _refresh(std::move(payload));
        co_return;
    } catch (const SetupApiException& error) {
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        failureKey = QStringLiteral("setup_save_failed");
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, appText(failureKey));
}

void SetupStagePage::_renderStages()
{
    clearRebuiltLayout(_stages);
    // Cleared together with the rows that own the buttons; _render walks this list next and must
    // not meet one from an earlier drawing.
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
        rowLayout->addLayout(texts, 1);
        // Only completed stages get the pencil. The time of the current stage is entered in the
        // piece fields below.
        if (stage.status == QLatin1String("completed") && !stage.pieceSecondsLocked && editable) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("editPieceButton"));
            edit->setText(QStringLiteral(u"✎"));
            edit->setAutoRaise(true);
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

// Redraws everything from the present state, so it can follow any change. Stage rows, fault
// pauses, machine picker and NG summary are rebuilt; the piece fields persist and keep what was
// typed.
void SetupStagePage::_render()
{
    const std::optional<long long> stageNo = _stageNo();
    _bar->titleLabel()->setText(setupStageOfText(stageNo.value_or(1), _total()));
    _banner->setFault(_shownFault);
    const SetupJobInfo& job = _payload.job;
    _drawingLine->setText(appText("setup_drawing_no") + kColon + job.drawingNo);
    _processLine->setText(appText("setup_current_process") + kColon + job.currentProcess);
    _quantityLine->setText(appText("setup_erp_qty") + kColon + QString::number(job.quantity));

    const bool running = _runInProgress();
    const bool paused = _timingPaused();
    const bool faultActive = _shownFault.active;
    _renderStages();
    // Enabling is done here and not in _renderStages, since it depends on the page's busy, fault
    // and pause state and not on the single stage.
    for (QToolButton* edit : _editButtons) {
        edit->setEnabled(!_busy && !faultActive && !paused);
    }

    _runBox->setVisible(running);
    // Must be read before the layout is cleared, which drops the old section; otherwise each
    // periodic refresh would fold the list the user had opened.
    const bool wasExpanded = _faultPauseSection && _faultPauseSection->isExpanded();
    clearRebuiltLayout(_faultPauses);
    if (running) {
        const SetupRunInfo& run = *_run();
        _runMachineLine->setText(appText("setup_machine_no") + kColon
                                 + machineDisplayName(run.machineNo, std::nullopt, run.machineLabel));
        _startedLine->setText(appText("setup_started_at") + kColon + run.startAt.value_or(QString()));
        _elapsedLine->setText(appText(paused ? "prod_actual_elapsed" : "setup_elapsed") + kColon
                              + formatWorkDuration(run.durationSeconds, run.durationMinutes));
        _pausedLine->setVisible(paused);
        // Any state other than "awaiting_resume" reads as paused by a fault. The text is set even
        // without a pause, but the line is hidden then.
        _pausedLine->setText(appText(run.timingState == QLatin1String("awaiting_resume") ? "setup_awaiting_resume"
                                                                                         : "setup_paused_by_fault"));
        const QString pauseStart = run.currentPauseStartedAt.value_or(QString());
        _pauseStartedLine->setVisible(paused && !pauseStart.isEmpty());
        _pauseStartedLine->setText(appText("prod_fault_started_at") + kColon + pauseStart);
        if (!run.faultPauses.empty()) {
            _faultPauseSection = new FaultPauseSection(FaultPauseSectionKeys::setup(), run.faultPauses,
                                                       run.faultPauseCount, run.totalEffectivePauseSeconds, _runBox);
            _faultPauseSection->setExpanded(wasExpanded);
            _faultPauses->addWidget(_faultPauseSection);
        }
    }

    const bool editAllowed = _editPieceAllowed();
    const bool pieceLocked = _payload.currentStage && _payload.currentStage->pieceSecondsLocked;
    // Before a run the fields hold the time to start with, so only the right to edit counts.
    // During a run a locked stage, an active fault or a pause also disables them.
    _pieceFields->setEnabled(running ? editAllowed && !pieceLocked && !faultActive && !paused : editAllowed);
    _pieceFields->retranslate();
    _pieceNoRight->setVisible(!running && !editAllowed);
    _pieceNoRight->setText(appText("setup_piece_time_no_permission"));

    const QString fixed = _fixedMachine.value_or(QString());
    _fixedMachineLine->setVisible(!running && !fixed.isEmpty());
    _fixedMachineLine->setText(appText("setup_machine_no") + kColon + machineDisplayName(fixed));
    clearRebuiltLayout(_machinePicker);
    // The picker appears only when there is no run and no fixed machine; otherwise its place stays
    // empty.
    if (!running && fixed.isEmpty()) {
        auto* picker = new SetupMachineDropdown(
            setupMachinesForPayload(_payload), _selectedMachine,
            [this](const QString& code) {
                _selectedMachine = code;
                // Comes last in the callback, because it replaces the very picker that is calling.
                _render();
            },
            _runBox->parentWidget());
        picker->setObjectName(QStringLiteral("machinePicker"));
        _machinePicker->addWidget(picker);
    }

    _startButton->setVisible(!running);
    _startButton->setEnabled(!_busy && _selectedMachine.has_value() && !faultActive && !paused);
    _startButton->setText(shownText(appText("setup_start")));
    _completeButton->setVisible(running);
    _completeButton->setEnabled(!_busy && !faultActive && !paused);
    _completeButton->setText(shownText(appText("setup_complete")));
    // With an active fault, a user who may clear it sees the clear button and one who may not sees
    // neither. Without a fault or pause, the report button shows if the user may operate faults.
    // The two are never visible together.
    const bool mayClear = faultActive && canClearMachineFault(_permissions, _role);
    _clearFaultButton->setVisible(running && mayClear);
    _clearFaultButton->setEnabled(!_busy);
    _clearFaultButton->setText(shownText(appText("clear_machine_fault")));
    _reportFaultButton->setVisible(running && !mayClear && !_setupLocked()
                                   && canOperateMachineFault(_permissions, _role));
    _reportFaultButton->setEnabled(!_busy);
    _reportFaultButton->setText(shownText(appText("machine_fault")));

    clearRebuiltLayout(_ngSummary);
    // Given the stage number without the title's fallback to 1, so the summary can tell an unknown
    // stage from the first.
    _ngSummary->addWidget(new NgReasonSummary(_payload.ngRecords, stageNo, _runBox->parentWidget()));
    _footer->refreshTexts();
}
