// The occupancy card and the resolve view of the field-work screen, rebuilt from the last answers.
#include "ui/field_work/field_work_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/setup/setup_stage_of_text.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "label：value" on its own line.
void addLine(QVBoxLayout* layout, QWidget* parent, const char* labelKey, const QString& value)
{
    PlainTextLabel* line = plainTextLabel(parent, 14);
    line->setText(appText(labelKey) + QStringLiteral("：") + value);
    layout->addWidget(line);
}

// Leaves the whole line out for a missing or empty value, so no label stands alone. A plain
// QString converts to the optional, so both kinds of field can be passed.
void addLineIfAny(QVBoxLayout* layout, QWidget* parent, const char* labelKey, const std::optional<QString>& value)
{
    if (value && !value->isEmpty()) {
        addLine(layout, parent, labelKey, *value);
    }
}

void addText(QVBoxLayout* layout, QWidget* parent, const QString& text, int size = 14,
             QFont::Weight weight = QFont::Normal, const QColor& color = {})
{
    PlainTextLabel* label = plainTextLabel(parent, size, weight, color);
    label->setText(text);
    layout->addWidget(label);
}

// The work-order lines every run card shows, each only when known.
void addJobLines(QVBoxLayout* layout, QWidget* parent, const MachineOccupancy& occupancy)
{
    addLineIfAny(layout, parent, "setup_enter_control_no", occupancy.controlNo);
    addLineIfAny(layout, parent, "setup_drawing_no", occupancy.drawingNo);
    addLineIfAny(layout, parent, "setup_current_process", processNameText(occupancy.processName));
    // Stage 0 means no stage is known and gets no line. Stage 3 puts "3" in place of {n} in the
    // translated text.
    if (occupancy.stageNo > 0) {
        addText(layout, parent,
                appText("machine_fault_stage").replace(QStringLiteral("{n}"), QString::number(occupancy.stageNo)));
    }
    addLineIfAny(layout, parent, "setup_operator", occupancy.operatorName);
    addLineIfAny(layout, parent, "setup_started_at", occupancy.startAt);
}

// By the run's kind: production, sample, else setup.
const char* byKind(const QString& status, const char* production, const char* sample, const char* setup)
{
    // Goes by the prefix, so running and paused states of one kind share a text:
    // "production_abnormal_paused" gives the production one, "sample_in_progress" the sample one.
    // Anything else, an empty status included, falls to setup.
    if (status.startsWith(QLatin1String("production_"))) {
        return production;
    }
    return status.startsWith(QLatin1String("sample_")) ? sample : setup;
}

// Made without a parent, so whoever receives the card has to put it in a layout or give it a
// parent.
QFrame* cardFrame(const char* name)
{
    auto* card = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12);
    card->setObjectName(QLatin1String(name));
    return card;
}

} // namespace

// Builds a new card from the occupancy passed in. The first matching state decides the heading and
// the lines; the buttons are then added by showsContinue() and showsResume(), independently of
// that choice. The card comes back without a parent.
QWidget* FieldWorkPage::_occupancyCard(const MachineOccupancy& occupancy)
{
    QFrame* card = cardFrame("fieldWorkOccupancyCard");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    const QString& status = occupancy.status;
    const char* continueKey = byKind(status, "continue_production", "continue_sample", "continue_setup");

    // The order of the tests matters: pauses that belong to a run come before the plain machine
    // fault, and whatever is left is shown as active work.
    if (occupancy.isProductionAbnormalPaused()) {
        addText(layout, card, appText("prod_status_abnormal_paused"), 16, QFont::Bold, ThemeColor::warningText);
        addJobLines(layout, card, occupancy);
        // No reason key means no reason line, instead of a label followed by nothing.
        if (const QString reason = occupancy.displayAbnormalReasonKey(); !reason.isEmpty()) {
            addLine(layout, card, "prod_abnormal_reason", appText(reason));
        }
        // The time of the abnormal pause itself is preferred; the start of the current pause
        // stands in when it is missing.
        addLineIfAny(layout, card, "prod_abnormal_started_at",
                     occupancy.abnormalPausedAt ? occupancy.abnormalPausedAt : occupancy.currentPauseStartedAt);
        // Below one second the pause length counts as not given and the actual seconds are used.
        // With 0 and 95 the card shows 95 seconds; with 40 and 95 it shows 40; with neither it
        // shows zero.
        addLine(layout, card, "prod_abnormal_paused_duration",
                formatWorkDuration(occupancy.abnormalPauseSeconds >= 1 ? occupancy.abnormalPauseSeconds
                                                                       : occupancy.actualSeconds.value_or(0)));
        if (!occupancy.abnormalStartedByName.isEmpty()) {
            addLine(layout, card, "prod_abnormal_reported_by", recordedPersonName(occupancy.abnormalStartedByName));
        }
    } else if (occupancy.isAnyFaultPaused()) {
        const bool production = occupancy.isProductionFaultPaused();
        addText(layout, card, appText(production ? "prod_paused_by_fault" : "setup_paused_by_fault"), 16, QFont::Bold,
                ThemeColor::danger);
        addJobLines(layout, card, occupancy);
        addLineIfAny(layout, card, "prod_fault_started_at", occupancy.currentPauseStartedAt);
        // Here only a missing value falls through, so a recorded 0 is shown as 0. Without actual
        // seconds the time at the pause is used, and without that zero.
        addLine(layout, card, "prod_actual_elapsed",
                formatWorkDuration(occupancy.actualSeconds.value_or(occupancy.elapsedSecondsAtPause.value_or(0))));
        // The wording follows canResume: awaiting the resume once it is allowed, fault handling
        // until then.
        const char* maintenance = production ? (occupancy.canResume ? "prod_awaiting_resume" : "prod_fault_handling")
                                             : (occupancy.canResume ? "setup_awaiting_resume" : "setup_fault_handling");
        addLine(layout, card, "prod_maintenance_status", appText(maintenance));
    } else if (occupancy.isFault()) {
        // A machine fault without a paused run has no work-order lines, only the time it began.
        addText(layout, card, appText("machine_fault_active"), 16, QFont::Bold, ThemeColor::danger);
        addLineIfAny(layout, card, "fault_started_at", occupancy.startAt);
    } else {
        addText(layout, card,
                appText(byKind(status, "field_work_production_active", "field_work_sample_active",
                               "field_work_setup_active")),
                16, QFont::Bold);
        addJobLines(layout, card, occupancy);
    }

    if (occupancy.showsContinue()) {
        QPushButton* button = _actionButton(card, appText(continueKey), "filled", "continueOccupiedWork");
        // The state is fixed when the card is built, so a change of _busy needs a new _render() to
        // show. The action tests _busy again itself.
        button->setEnabled(!_busy);
        connect(button, &QPushButton::clicked, this, [this] { fireAndForget(_continueOccupiedWork()); });
        layout->addWidget(button);
    }
    // The button appears even while resuming is not yet allowed, but is then disabled and labelled
    // as fault handling. That way the operator sees why the run stands still.
    if (occupancy.showsResume()) {
        const bool production = occupancy.isProductionFaultPaused();
        const char* label = occupancy.canResume ? (production ? "prod_resume" : "setup_resume")
                                                : (production ? "prod_fault_handling" : "setup_fault_handling");
        QPushButton* button = _actionButton(card, appText(label), "filled", "resumeFromFault");
        button->setEnabled(!_busy && occupancy.canResume);
        connect(button, &QPushButton::clicked, this, [this] { fireAndForget(_resumeFromFault()); });
        layout->addWidget(button);
    }
    return card;
}

// Builds the view for an accepted order: fault banner, order card, then the actions the resolve
// result allows. Blocked actions mostly stay visible as disabled buttons with the reason below.
// The view has no parent, so the caller must adopt it.
QWidget* FieldWorkPage::_resolveView(const FieldWorkResolve& resolve)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("fieldWorkResolveView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The banner is added whatever the fault state; it gets the fault first and draws itself from
    // it in render().
    auto* banner = new MachineFaultBanner(view);
    banner->setFault(resolve.machineFault);
    banner->render();
    layout->addWidget(banner);
    QFrame* card = cardFrame("fieldWorkResolveCard");
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(8);
    addLine(lines, card, "current_machine", resolve.machineName);
    addLine(lines, card, "setup_enter_control_no", resolve.controlNo);
    addLine(lines, card, "setup_drawing_no", resolve.drawingNo);
    addLine(lines, card, "setup_current_process", processNameText(resolve.currentProcess));
    if (resolve.stageNo > 0) {
        addText(lines, card, setupStageOfText(resolve.stageNo, resolve.totalStages));
    }
    layout->addWidget(card);
    addText(layout, view, appText("choose_field_work_action"), 18, QFont::Bold);

    // Adds one action button to the view. A button is enabled only if its own condition holds and
    // no action is running, so passing true still gives a disabled button while _busy is set. It
    // captures by reference and is only used while this method runs.
    const auto button = [&](const char* key, bool enabled, const char* name, const char* style = "filled") {
        QPushButton* made = _actionButton(view, appText(key), style, name);
        made->setEnabled(enabled && !_busy);
        layout->addWidget(made);
        return made;
    };
    // Needs both an active fault and the right to clear it; _clearFault() checks the right again.
    if (resolve.machineFault.active && canClearMachineFault(_session)) {
        QPushButton* clear = button("clear_machine_fault", true, "clearMachineFault", "outlined");
        // A dynamic property, not a colour set here, marks the button as destructive.
        clear->setProperty("destructive", true);
        connect(clear, &QPushButton::clicked, this, [this] { fireAndForget(_clearFault()); });
    }

    QPushButton* setup = nullptr;
    // Continuing comes before starting: if both flags are set, only the continue button appears.
    // The two share one object name and one handler, since _openSetup() accepts either flag.
    if (resolve.canContinueSetup) {
        addText(layout, view, appText("field_work_setup_active"));
        setup = button("continue_setup", true, "openSetup");
    } else {
        setup = button("field_work_setup", resolve.canSetup, "openSetup");
        // A blocked setup without a reason shows just the disabled button; production below uses a
        // default reason instead.
        if (!resolve.canSetup && resolve.setupBlockedReason && !resolve.setupBlockedReason->isEmpty()) {
            addText(layout, view, _blockedText(resolve.setupBlockedReason), 14, QFont::Normal, ThemeColor::danger);
        }
    }
    connect(setup, &QPushButton::clicked, this, [this] { fireAndForget(_openSetup()); });

    // Without showProduction the production part is left out altogether, its blocked reason
    // included.
    if (resolve.showProduction) {
        QPushButton* production = nullptr;
        if (resolve.canContinueProduction) {
            addText(layout, view, appText("field_work_production_active"));
            production = button("continue_production", true, "openProduction");
        } else {
            production = button("field_work_production", resolve.canProduction, "openProduction");
            if (!resolve.canProduction) {
                // With no reason given, unfinished setup is assumed, so a blocked production
                // button always has a text below it.
                const QString reason = resolve.productionBlockedReason.value_or(QStringLiteral("setup_not_completed"));
                PlainTextLabel* why = plainTextLabel(view, 14, QFont::Normal, ThemeColor::danger);
                why->setObjectName(QStringLiteral("productionBlockedReason"));
                why->setText(_blockedText(reason));
                layout->addWidget(why);
                // For this reason the machine to go to can be named, so a second line adds the
                // setup machine when it is known.
                if (reason == QLatin1String("scan_correct_machine") && !resolve.setupMachineName.isEmpty()) {
                    addText(layout, view,
                            appText("scan_correct_machine") + QStringLiteral("：") + resolve.setupMachineName);
                }
            }
        }
        connect(production, &QPushButton::clicked, this, [this] { fireAndForget(_openProduction()); });
    }

    // Offered only when the rule allows going back to the job scan; it drops the order but keeps
    // the scanned machine, so that need not be scanned again.
    if (canReturnToFieldWorkJobScan(resolve)) {
        connect(button("rescan_job", true, "rescanJob"), &QPushButton::clicked, this,
                [this] { _clearJobKeepMachine(); });
    }
    return view;
}
