/*
 * Draws the screen of one production stage from the order last received, and keeps it current.
 * Each timer tick reads the order through the follower, whose answers replace the payload and
 * redraw the page; the machine's fault is then asked for separately and drawn again. The run is
 * not stored but looked up in the payload at each use, so the getters and the drawing agree on the
 * same state. The payload, the shown fault and the busy flag together decide what is visible and
 * enabled. Coroutines guard the page with a QPointer, since it can be closed while they wait.
 */
#include "ui/production/production_run_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/auth/production_abnormal_rights.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/labelled_text.h"
#include "core/machine_fault/asked_machine_fault.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_reminder_texts.h"
#include "core/production/production_run_completion.h"
#include "core/production/production_stage_status.h"
#include "ui/machine_fault/fault_pause_section.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/module_home/module_screen_column.h"
#include "ui/module_home/step_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_abnormal_banner.h"
#include "ui/production/production_abnormal_pause_section.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Read by the constructor when it sets the timer, so a change does not touch screens already open.
std::chrono::milliseconds s_productionRunRefreshPeriod = ProductionRunPage::kRefreshPeriod;

} // namespace

void ProductionRunPage::setRefreshPeriodForTests(std::chrono::milliseconds period)
{
    s_productionRunRefreshPeriod = period;
}

const QStringList& ProductionRunPage::textKeys()
{
    // Built on the first call and kept, so the returned reference stays valid for the life of the
    // program.
    static const QStringList keys = productionTextKeys() + ngEntrySettledTextKeys()
        + QStringList{QStringLiteral("system_connection_failed"), QStringLiteral("prod_abnormal_pause_done"),
                      QStringLiteral("prod_abnormal_resume_done")};
    return keys;
}

// Members are initialised in the order the class declares them, not in the order written here. The
// follower takes the control number from _payload and is handed _busy, so both must stay declared
// before it.
ProductionRunPage::ProductionRunPage(const ProductionApi& api, ProductionPayload payload, long long stageNo,
                                     QString backTarget, const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
    , _stageNo(stageNo)
    , _backTarget(std::move(backTarget))

    , _session(session)
    , _faultApi(api.cookie(), api.language())
    , _follow(
          this, NgOrder::production(_payload.job.controlNo), _busy, [this] { _render(); },
          [this] { return _api.lookup(_payload.job.controlNo); },
          [this](ProductionPayload answer) -> QCoro::Task<void> {
              // Nothing is awaited here; co_return only makes the lambda the coroutine its return
              // type asks for. The new order is therefore already drawn when the task comes back.
              _takeOrder(std::move(answer));
              co_return;
          })
{
    setObjectName(QStringLiteral("productionRunPage"));
    const ModuleScreenColumn frame = startModuleScreenColumn(this);
    _bar = frame.bar;
    QVBoxLayout* layout = frame.layout;
    QWidget* column = layout->parentWidget();
    _noRunLine = plainTextLabel(column, 18, QFont::Normal, {}, Qt::AlignCenter);
    _noRunLine->setObjectName(QStringLiteral("noRunLine"));
    layout->addWidget(_noRunLine);

    // Everything about the run sits in this one box, so a single call hides it all when there is
    // no run.
    _runBox = new QWidget(column);
    auto* run = new QVBoxLayout(_runBox);
    run->setContentsMargins(0, 0, 0, 0);
    run->setSpacing(8);
    _faultBanner = new MachineFaultBanner(_runBox);
    run->addWidget(_faultBanner);
    _abnormalBanner = new ProductionAbnormalBanner(_runBox);
    connect(_abnormalBanner->resumeButton(), &QPushButton::clicked, this, [this] { fireAndForget(_resumeAbnormal()); });
    run->addWidget(_abnormalBanner);
    _drawingLine = addNamedLabel(run, "drawingLine", 22, QFont::Bold);
    // The facts and the pause sections have layouts of their own because they are cleared and
    // rebuilt at each drawing. The quantity field stays outside them, so it is not recreated while
    // someone types.
    auto* facts = new QWidget(_runBox);
    _facts = new QVBoxLayout(facts);
    _facts->setContentsMargins(0, 0, 0, 0);
    _facts->setSpacing(4);
    run->addWidget(facts);
    auto* sections = new QWidget(_runBox);
    _sections = new QVBoxLayout(sections);
    _sections->setContentsMargins(0, 0, 0, 0);
    _sections->setSpacing(8);
    run->addWidget(sections);

    _qtyField = new LabeledTextField(_runBox);
    _qtyField->setObjectName(QStringLiteral("completeQtyField"));
    _qtyField->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Prefilled with the planned quantity only here. Later drawings leave the text alone, so a
    // refresh does not overwrite what was typed.
    if (const ProductionRunInfo* opened = _run()) {
        _qtyField->setText(QString::number(opened->plannedQty));
    }
    // Connected after the prefill on purpose: _renderFigures() writes to _ngLine and _goodLine,
    // which are created just below and are still null at this point.
    connect(_qtyField->input(), &QLineEdit::textChanged, this, [this] { _renderFigures(); });
    run->addWidget(_qtyField);
    _ngLine = addNamedLabel(run, "ngLine", 16);
    _goodLine = addNamedLabel(run, "goodLine", 16, QFont::Bold);
    _follow.addOutcomeLine(run);
    _completeButton = addStepButton(this, run, "completeButton", "filled", [this] { return _complete(); });
    _abnormalButton = addStepButton(this, run, "abnormalPauseButton", "outlined", [this] { return _startAbnormal(); });
    _abnormalButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                                                  " padding: 8px 16px; }")
                                       .arg(ThemeColor::warningText.name()));
    _clearFaultButton = addStepButton(this, run, "clearFaultButton", "outlined", [this] { return _clearFault(); });
    _clearFaultButton->setProperty("destructive", true);
    _reportFaultButton = addStepButton(this, run, "reportFaultButton", "outlined", [this] { return _startFault(); });
    layout->addWidget(_runBox);

    _footer = endModuleScreenColumn(this, layout, _backTarget);

    // The page is drawn without waiting for the texts and drawn again when they arrive.
    fireAndForget(_loadTexts());
    // Set up once: the refresh goes on whatever becomes of the run, and a screen opened without
    // one has nothing to follow.
    _timer.setInterval(s_productionRunRefreshPeriod);
    connect(&_timer, &QTimer::timeout, this, [this] { fireAndForget(_reloadDuration()); });
    if (_run()) {
        _timer.start();
    }
    // Shows the payload at once; the fault state follows from _syncFault(), which draws again when
    // it has its answer.
    _render();
    fireAndForget(_syncFault());
    // Opened from data held elsewhere (the job page's): an NG entry of the order that waits is
    // read for first.
    fireAndForget(_follow.opened());
}

// Finds the first stage with this number that has an active run, or null. The pointer leads into
// _payload and dangles once _takeOrder() replaces it, so it must not be kept across a co_await.
const ProductionRunInfo* ProductionRunPage::_run() const
{
    for (const ProductionStageInfo& stage : _payload.stages) {
        if (stage.stageNo == _stageNo && stage.activeRun) {
            return &*stage.activeRun;
        }
    }
    return nullptr;
}

// True for a pause of either kind, abnormal or by a fault; false without a run.
bool ProductionRunPage::_timingPaused() const
{
    return _run() && _run()->timingPaused;
}

bool ProductionRunPage::_abnormalPaused() const
{
    return _run() && _run()->isAbnormalPaused();
}

// A fault locks the screen even while the run's clock still counts, and a paused clock locks it
// even without a fault.
bool ProductionRunPage::_locked() const
{
    return _shownFault.active || _timingPaused();
}

// The most specific reason wins: an abnormal pause first, then any other pause, then the fault.
// The last one is also the answer when nothing is locked, so this makes sense only after
// _locked(). It returns a function rather than a text, so the words are looked up when shown,
// while the reason is the one found now.
SnackBar::Words ProductionRunPage::_lockMessage() const
{
    if (_abnormalPaused()) {
        return [] { return appText("prod_abnormal_active"); };
    }
    return [paused = _timingPaused()] { return appText(paused ? "prod_timing_paused" : "machine_fault_active"); };
}

// Counts only the NG records of the current run; the payload's list is filtered by the run's id.
long long ProductionRunPage::_ngSum() const
{
    const ProductionRunInfo* run = _run();
    return run ? productionRunNgSum(_payload.ngRecords, run->id) : 0;
}

long long ProductionRunPage::_completedQty() const
{
    return productionQtyFieldValue(_qtyField->text());
}

QCoro::Task<void> ProductionRunPage::_loadTexts()
{
    // The page may be closed while the texts load. The pointer lives in the coroutine and is
    // checked before any member is touched.
    QPointer<ProductionRunPage> self(this);
    co_await AppText::load(_api.language(), textKeys());
    if (self) {
        _render();
    }
}

QCoro::Task<void> ProductionRunPage::_reloadDuration()
{
    QPointer<ProductionRunPage> self(this);
    try {
        // An action still under way keeps its busy state: its own reply clears it.
        if (co_await _follow.read() && self) {
            co_await _syncFault();
        }
    } catch (const std::exception&) {
        // The next tick tries again.
    }
}

void ProductionRunPage::_takeOrder(ProductionPayload payload)
{
    // Every pointer taken from _run() before this line is invalid after it.
    _payload = std::move(payload);
    _render();
}

QCoro::Task<void> ProductionRunPage::_syncFault()
{
    QPointer<ProductionRunPage> self(this);
    // The fault and the machine number are copied before the wait, because a refresh may replace
    // _payload in the meantime. Without a run the number is empty.
    const MachineFaultInfo fromState = _payload.machineFault;
    const QString code = _run() ? _run()->machineNo.trimmed() : QString();
    const std::optional<MachineFaultInfo> asked = co_await askedMachineFault(_faultApi, fromState.active, code);
    if (!self) {
        co_return;
    }
    // Without an answer of its own, the fault the order carried is shown.
    _shownFault = asked.value_or(fromState);
    _render();
}

void ProductionRunPage::_renderFacts(const ProductionRunInfo& run)
{
    // The rows are rebuilt rather than updated, since their number changes: the pause lines at the
    // end come and go.
    clearRebuiltLayout(_facts);
    const bool paused = _timingPaused();
    // Stage 2 of an order with 5 stages puts "2" and "5" into the text; an unknown total leaves
    // its place empty.
    QString stageLine = appText("setup_stage_of");
    stageLine.replace(QStringLiteral("{current}"), QString::number(run.stageNo))
        .replace(QStringLiteral("{total}"), _payload.totalStages ? QString::number(*_payload.totalStages) : QString());
    const QString startAt = run.startAt.value_or(QString());
    // Falls back to the operator when the run names nobody as its starter.
    const QString starter = run.startedByName.isEmpty() ? run.operatorName : run.startedByName;
    const QString completedAt = run.completedAt.value_or(QString());
    // Needs both the status and a time; a run marked completed without a time is still shown as
    // not completed.
    const bool completed = run.status == QLatin1String("completed") && !completedAt.isEmpty();
    // The first of each pair names the label, the second is its finished text, and the order here
    // is the order on screen. While the clock is paused, the expected end gives way to a notice
    // and the elapsed time gets another label.
    QList<std::pair<const char*, QString>> lines{
        {"stageLine", stageLine},
        {"machineLine",
         labelledText("setup_machine_no", machineDisplayName(run.machineNo, std::nullopt, run.machineLabel))},
        {"pieceLine", labelledText("prod_piece_time", QString::number(run.pieceSeconds))},
        {"plannedLine",
         labelledText("prod_mold_qty", QString::number(run.moldQty)) + QStringLiteral(u"　")
             + labelledText("prod_planned_qty", QString::number(run.plannedQty))},
        {"startedByLine", labelledText("prod_started_by", startAt + QLatin1Char(' ') + recordedPersonName(starter))},
        {"completedByLine",
         labelledText("prod_completed_by",
                      completed ? completedAt + QLatin1Char(' ') + recordedPersonName(run.completedByName)
                                : appText("prod_not_completed"))},
        {"startAtLine", labelledText("prod_start_at", startAt)},
        {"expectedEndLine",
         labelledText("prod_expected_end",
                      paused || run.expectedEndPaused ? appText("prod_expected_end_paused")
                                                      : run.expectedEndAt.value_or(QString()))},
        {"statusLine",
         labelledText("prod_status_now",
                      productionReminderStatusText(run.minutesAfterExpected, run.reminderStage, run.status, paused,
                                                   run.timingState))},
        {"elapsedLine",
         labelledText(paused ? "prod_actual_elapsed" : "prod_elapsed",
                      formatWorkDuration(run.durationSeconds, run.durationMinutes))},
    };
    // These lines belong to a pause by a fault, so an abnormal pause leaves them out.
    if (paused && !_abnormalPaused()) {
        if (const QString since = run.currentPauseStartedAt.value_or(QString()); !since.isEmpty()) {
            lines.append({"faultStartedLine", labelledText("prod_fault_started_at", since)});
        }
        if (run.totalEffectivePauseSeconds > 0 || run.currentPauseEffectiveSeconds > 0) {
            // The total is preferred and the current pause stands in only while the total is zero:
            // a total of 600 s with 90 s current shows 600, a total of 0 with 90 s current shows
            // 90.
            const long long downtime =
                run.totalEffectivePauseSeconds >= 1 ? run.totalEffectivePauseSeconds : run.currentPauseEffectiveSeconds;
            lines.append({"downtimeLine", labelledText("prod_effective_downtime_total", formatWorkDuration(downtime))});
        }
        if (run.totalPauseSeconds > 0) {
            lines.append(
                {"pauseDurationLine", labelledText("prod_pause_duration", formatWorkDuration(run.totalPauseSeconds))});
        }
    }
    for (const auto& [name, text] : lines) {
        addNamedLabel(_facts, name, 16)->setText(text);
    }
}

void ProductionRunPage::_renderSections(const ProductionRunInfo& run)
{
    // The open or closed state is saved before the section is cleared away, otherwise each refresh
    // would fold it up under the reader. The pointer is reset because clearing the layout removes
    // the widget and a new one is made only if the run has fault pauses.
    if (_faultSection) {
        _faultSectionExpanded = _faultSection->isExpanded();
        _faultSection = nullptr;
    }
    clearRebuiltLayout(_sections);
    QWidget* box = _sections->parentWidget();
    if (!run.abnormalPauses.empty()) {
        _sections->addWidget(new ProductionAbnormalPauseSection(run, box));
    }
    if (!run.closedPauses.empty()) {
        _sections->addWidget(new ProductionClosedPauseSection(run, box));
    }
    if (!run.faultPauses.empty()) {
        _faultSection = new FaultPauseSection(FaultPauseSectionKeys::production(), run.faultPauses, run.faultPauseCount,
                                              run.totalEffectivePauseSeconds, box);
        // If the section is missing for a while, the remembered state is applied when it returns.
        _faultSection->setExpanded(_faultSectionExpanded);
        _sections->addWidget(_faultSection);
    }
}

// Also runs by itself at each change of the quantity field, so typing updates the figures without
// rebuilding the rest of the page.
void ProductionRunPage::_renderFigures()
{
    const long long ng = _ngSum();
    _ngLine->setText(labelledText("prod_ng", QString::number(ng)));
    _goodLine->setText(labelledText("prod_complete_good", QString::number(productionGoodQty(_completedQty(), ng))));
}

void ProductionRunPage::_renderButtons()
{
    const bool paused = _timingPaused();
    const bool faultActive = _shownFault.active;
    // Completion stays visible while locked and is only disabled; the other buttons disappear when
    // they do not apply. All of them are disabled while an action is under way, so a second one
    // cannot be started from here.
    _completeButton->setEnabled(!_busy && !_locked());
    _completeButton->setText(shownText(appText("prod_complete")));
    // A new abnormal pause is offered only while the run is counting, the machine has no fault and
    // the session has the right.
    _abnormalButton->setVisible(!faultActive && !paused && canReportProductionAbnormal(_session));
    _abnormalButton->setEnabled(!_busy);
    _abnormalButton->setText(shownText(appText("prod_abnormal_pause")));
    // Clearing needs an active fault and reporting needs none, so the two buttons never show
    // together.
    const bool mayClear = faultActive && canClearMachineFault(_session);
    _clearFaultButton->setVisible(mayClear);
    _clearFaultButton->setEnabled(!_busy);
    _clearFaultButton->setText(shownText(appText("clear_machine_fault")));
    _reportFaultButton->setVisible(!faultActive && !paused && canOperateMachineFault(_session));
    _reportFaultButton->setEnabled(!_busy);
    _reportFaultButton->setText(shownText(appText("machine_fault")));
    QPushButton* resume = _abnormalBanner->resumeButton();
    // While the machine has a fault, resuming is not offered, whatever the session's rights.
    resume->setVisible(!faultActive && canResumeProductionAbnormal(_session));
    resume->setEnabled(!_busy);
}

void ProductionRunPage::_render()
{
    _bar->titleLabel()->setText(appText("module_production"));
    _footer->refreshTexts();
    // Nothing in this method waits, so the pointer stays good to its end.
    const ProductionRunInfo* run = _run();
    _noRunLine->setVisible(!run);
    // An order closed by force says so rather than that no run is under way.
    _noRunLine->setText(appText(_payload.job.isForceClosed() ? "setup_job_force_closed" : "prod_no_active_run"));
    _runBox->setVisible(run != nullptr);
    // The widgets of the run keep their last content, which does not matter because their box is
    // hidden.
    if (!run) {
        return;
    }
    _faultBanner->setFault(_shownFault);
    _abnormalBanner->setRun(run);
    _drawingLine->setText(labelledText("setup_drawing_no", _payload.job.drawingNo));
    _renderFacts(*run);
    _renderSections(*run);
    _qtyField->setLabel(appText("prod_complete_qty"));
    // The same condition as _locked(). Being busy does not disable the field, only the buttons.
    _qtyField->setEnabled(!_shownFault.active && !_timingPaused());
    _renderFigures();
    _renderButtons();
}
