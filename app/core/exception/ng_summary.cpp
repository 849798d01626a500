/*
 * Reads the summary reply's three NG figures, with 0 as fallback.
 */
#include "core/exception/ng_summary.h"

NgSummary NgSummary::fromJson(const Json& reply)
{
    return {jsonInt(reply, "today_count", 0), jsonInt(reply, "today_qty", 0), jsonInt(reply, "month_qty", 0)};
}
