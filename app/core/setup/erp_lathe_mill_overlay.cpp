/*
 * Works out what the card of a lathe or mill process shows by trying cases in a fixed order: a
 * force-closed job, a temporary closing, a completed process, running work, finished production,
 * then setup progress, with the process's own status text as the last resort. The first case that
 * fits returns, so the order of the tests is itself the rule. The production map becomes a
 * headline and detail lines through the helpers for its stages, while the setup state is first
 * condensed into a SetupActivity that the setup texts share. No state is kept between calls.
 */
#include "core/setup/erp_lathe_mill_overlay.h"

#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/machines/machine_catalog.h"
#include "core/net/json_object_refs.h"
#include "core/setup/production_stage_maps.h"
#include "core/setup/setup_status_text.h"

namespace {

// Setup stages, sample runs and production stages are all compared with this one spelling.
const QString kCompletedStatus = QStringLiteral("completed");

// How far a setup has come: stages done against all, or the sample run as one stage.
struct SetupActivity {
    bool started = false;
    bool complete = false;
    long long done = 0;
    long long total = 0;
};

// In sample mode the stage list is not looked at: the single run counts as one stage, so the
// result is 0 of 1 until its status is completed and 1 of 1 after that.
SetupActivity setupActivity(const SetupPayload& setup)
{
    SetupActivity activity;
    if (setup.mode == QStringLiteral("sample")) {
        const std::optional<SetupRunInfo>& run = setup.sampleRun;
        // An id below 1 does not count as a begun run, whatever its status says.
        activity.started =
            run && run->id >= 1 && (run->status == QLatin1String("in_progress") || run->status == kCompletedStatus);
        activity.complete = run && run->status == kCompletedStatus;
        activity.done = activity.complete ? 1 : 0;
        activity.total = 1;
        return activity;
    }
    // A total given by the server wins over the number of listed stages: with a total of 3 and two
    // listed stages, both completed, the activity is 2 of 3 and not complete.
    activity.total = setup.totalStages.value_or(static_cast<long long>(setup.stages.size()));
    bool allCompleted = true;
    // An active run marks the setup as started even when no stage shows it yet.
    activity.started = setup.activeRun && setup.activeRun->id >= 1;
    for (const SetupStageInfo& stage : setup.stages) {
        if (stage.status == kCompletedStatus) {
            ++activity.done;
        } else {
            allCompleted = false;
        }
        activity.started = activity.started || setupStageStarted(stage);
    }
    // Reaching the total is not enough, since the list can be longer than it: with a total of 2
    // and three listed stages, two completed, done reaches 2 but the open third stage keeps the
    // setup incomplete. An empty list is never complete.
    activity.complete = activity.total > 0 && !setup.stages.empty() && activity.done >= activity.total && allCompleted;
    return activity;
}

// "setup_stage_progress：done / total", when the setup has a mode and stages.
std::optional<QString> progressLine(const SetupPayload& setup, const SetupActivity& activity)
{
    if (!setup.hasWorkflow() || activity.total <= 0) {
        return std::nullopt;
    }
    return appText("setup_stage_progress") + kFullWidthColon + QString::number(activity.done) + QStringLiteral(" / ")
        + QString::number(activity.total);
}

// Tests the same condition as progressLine, so the headline and this label appear together or not
// at all.
std::optional<QString> completedLabel(const SetupPayload& setup, const SetupActivity& activity)
{
    if (!setup.hasWorkflow() || activity.total <= 0) {
        return std::nullopt;
    }
    return appText("setup_progress_completed")
        .replace(QStringLiteral("{done}"), QString::number(activity.done))
        .replace(QStringLiteral("{total}"), QString::number(activity.total));
}

QStringList setupStageLines(const SetupPayload& setup)
{
    QStringList lines;
    for (const SetupStageInfo& stage : setup.stages) {
        const QString gate = appText("setup_gate_no").replace(QStringLiteral("{n}"), QString::number(stage.stageNo));
        lines << gate
                + (stage.status == kCompletedStatus ? QStringLiteral(" ✅")
                                                    : QLatin1Char(' ') + appText(setupStatusText(stage.status)));
    }
    return lines;
}

// Names the running stages, so stages 1 and 3 running give "1, 3" after the label. A map without a
// running stage still gets the general machining text, because a batch or an active flag can put
// the process in work without any stage showing it.
std::optional<QString> productionHeadline(const std::optional<Json>& production)
{
    if (!production) {
        return std::nullopt;
    }
    QStringList running;
    for (const Json& stage : productionStageMaps(production)) {
        if (productionStageRunning(stage)) {
            running << jsonText(stage, "stage_no");
        }
    }
    if (running.isEmpty()) {
        return appText("status_machining");
    }
    return appText("prod_current_stage") + kFullWidthColon + running.join(QStringLiteral(", "));
}

// An empty or unknown status falls through to the not-started text.
QString productionStatusText(const QString& status)
{
    if (status == QLatin1String("in_progress")) {
        return appText("status_machining");
    }
    if (status == kCompletedStatus) {
        return appText("prod_completed");
    }
    if (status == QLatin1String("incomplete")) {
        return appText("prod_incomplete");
    }
    return appText("prod_not_started");
}

// Builds one block of lines for each stage object, in list order.
QStringList productionStageLines(const std::optional<Json>& production)
{
    QStringList lines;
    if (!production) {
        return lines;
    }
    const Json& stages = jsonMember(*production, "stages");
    // Counts the elements as sent, while the loop visits only objects: a list of three with one
    // null gives two blocks that both name a total of 3.
    const QString total = QString::number(stages.is_array() ? stages.size() : 0);
    const QString zero = QStringLiteral("0");
    for (const Json& stage : productionStageMaps(production)) {
        lines << appText("setup_stage_of")
                     .replace(QStringLiteral("{current}"), jsonText(stage, "stage_no"))
                     .replace(QStringLiteral("{total}"), total);
        lines << appText("setup_machine_no") + kFullWidthColon + productionStageMachine(stage);
        // Start time and operator are left out when empty, whereas the quantities below always get
        // a line and fall back to 0.
        if (const QString startAt = jsonText(stage, "start_at"); !startAt.isEmpty()) {
            lines << appText("prod_start_at") + kFullWidthColon + startAt;
        }
        if (const QString operatorName = jsonText(stage, "operator_name"); !operatorName.isEmpty()) {
            lines << appText("prod_operator") + kFullWidthColon + operatorName;
        }
        lines << appText("prod_good") + kFullWidthColon + jsonTextOpt(stage, "good_qty").value_or(zero);
        lines << appText("prod_ng") + kFullWidthColon + jsonTextOpt(stage, "ng_qty").value_or(zero);
        lines << appText("prod_available") + kFullWidthColon + jsonTextOpt(stage, "available_qty").value_or(zero);
        lines << appText("status_label") + kFullWidthColon + productionStatusText(jsonText(stage, "production_status"));
        if (jsonFlag(stage, "is_overdue", FlagRule::TrueOnly)) {
            lines << appText("prod_overdue");
        }
        // The blank line closes each block, the last one included.
        lines << QString();
    }
    return lines;
}

// A card without headline and completed label; the two empty values follow the field order of
// SetupErpOverlay.
SetupErpOverlay plain(QString status, bool expandable, QStringList lines = {})
{
    return {std::move(status), std::nullopt, std::nullopt, std::move(lines), expandable};
}

// The server can say this in three places, and any one of them is enough.
bool hasNoProduction(const Json& process)
{
    const Json& current = jsonMember(process, "current_production");
    return jsonFlagOff(process, "requires_production", FlagRule::TrueOrOne)
        || (current.is_object() && jsonText(current, "kind") == QLatin1String("no_production"))
        || jsonText(process, "current_production_status") == QLatin1String("no_production");
}

} // namespace

SetupErpOverlay erpLatheMillOverlay(const std::function<bool(const Json& batch)>& batchInProgress,
                                    const std::function<bool(const Json& process)>& processCompleted,
                                    bool jobForceClosed, const Json& process, const std::optional<Json>& production,
                                    bool productionActive, const std::optional<SetupPayload>& setup)
{
    const QString rawStatus = jsonText(process, "status");
    if (jobForceClosed) {
        return plain(appText("force_closed_status"), false);
    }
    if (jsonText(process, "status_code") == QStringLiteral(u"暫時結案")) {
        return plain(rawStatus, true);
    }
    // Settled once here because the completed, running and finished cases below all depend on it;
    // a map of another process must not decide them.
    const bool productionMatches = productionPayloadMatchesProcess(production, process);
    if (processCompleted(process)) {
        // Without production there are no stage lines to give, yet the card stays expandable and
        // takes the general completed text instead of the process's own status.
        if (hasNoProduction(process)) {
            return plain(appText("status_completed"), true);
        }
        if (productionMatches) {
            return plain(rawStatus, true, productionStageLines(production));
        }
        // Completed, but no production map belongs to it, so there is nothing to open.
        return plain(rawStatus, false);
    }

    // Either the process's own flag or one running batch is enough; once true, the caller's test
    // is not run for the remaining batches.
    bool batchRunning = jsonFlag(process, "has_active_batch", FlagRule::TrueOnly);
    for (const Json& batch : jsonObjectRefs(process, "batches")) {
        batchRunning = batchRunning || batchInProgress(batch);
    }
    // A running batch counts by itself, while the two production signs count only when the map
    // belongs to this process.
    if (batchRunning || (productionMatches && (productionActive || productionHasActiveSession(production)))) {
        return {appText("status_machining"), productionHeadline(production), std::nullopt,
                productionStageLines(production), true};
    }
    // Comes after the running case, so finished stages do not hide a batch that is still being
    // worked.
    if (productionMatches && productionAllStagesComplete(production)) {
        return plain(appText("status_completed"), true, productionStageLines(production));
    }
    // Setup is consulted only after production, so running or finished production takes precedence
    // over setup progress. The dereference below relies on an empty setup never matching.
    if (setupPayloadMatchesProcess(setup, process)) {
        const SetupActivity activity = setupActivity(*setup);
        // A setup that exists but has not begun looks like no work at all and has nothing to open.
        if (!activity.complete && !activity.started) {
            return plain(appText("status_not_started"), false);
        }
        return {appText(activity.complete ? "setup_erp_complete" : "setup_in_progress"), progressLine(*setup, activity),
                completedLabel(*setup, activity), setupStageLines(*setup), true};
    }
    return plain(rawStatus, false);
}
