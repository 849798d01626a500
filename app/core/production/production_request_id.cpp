/*
 * Builds the id from its arguments and the clock: "abn_start_", run 7 and 1000 ms give
 * "abn_start_7_1000".
 */
#include "core/production/production_request_id.h"

#include "core/base/clock.h"

#include <chrono>

QString productionRequestId(const char* kind, long long runId)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::instance().now().time_since_epoch()).count();
    return QString::fromLatin1(kind) + QString::number(runId) + QLatin1Char('_') + QString::number(ms);
}
