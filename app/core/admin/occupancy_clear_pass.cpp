/*
 * Clears a batch of occupied runs through the endpoint's client and supplies the texts that go
 * with them: selection keys, work type labels and request ids. The pass awaits each request before
 * sending the next, and folds all results into one count and one error text.
 */
#include "core/admin/occupancy_clear_pass.h"

#include "core/base/clock.h"
#include "core/l10n/app_text.h"

#include <chrono>

QString occupancyItemKey(const OccupancyActiveItem& item)
{
    return item.workType + QLatin1Char(':') + QString::number(item.runId) + QLatin1Char(':') + item.runTable;
}

QString occupancyWorkLabel(const QString& workType)
{
    if (workType == QLatin1String("setup")) {
        return appText("field_work_setup");
    }
    if (workType == QLatin1String("sample")) {
        return appText("field_work_sample_active");
    }
    if (workType == QLatin1String("production")) {
        return appText("field_work_production");
    }
    if (workType == QLatin1String("fault")) {
        return appText("machine_fault");
    }
    return workType;
}

QString occupancyClearRequestId(const OccupancyActiveItem& item)
{
    // Read at each call, so a second attempt at the same run gets a new id once the clock has
    // moved on.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::instance().now().time_since_epoch()).count();
    return QStringLiteral("occ_clear_") + item.workType + QLatin1Char('_') + QString::number(item.runId)
        + QLatin1Char('_') + QString::number(micros);
}

QCoro::Task<OccupancyClearOutcome> runOccupancyClearPass(MachineOccupancyManageApi api,
                                                         std::vector<OccupancyActiveItem> items, QString reason)
{
    OccupancyClearOutcome outcome;
    for (const OccupancyActiveItem& item : items) {
        try {
            co_await api.clearRun(item.workType, item.runId, occupancyClearRequestId(item), reason);
            ++outcome.cleared;
        } catch (const OccupancyManageException& failure) {
            // A refusal brings its own message key; other failures get the general text below. A
            // later failure replaces the text and a later success leaves it: if the first of three
            // items fails, the outcome is 2 cleared with an error.
            outcome.lastError = appText(failure.messageKey);
        } catch (const std::exception&) {
            outcome.lastError = appText("occupancy_clear_failed");
        }
    }
    co_return outcome;
}
