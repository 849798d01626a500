#pragma once

#include "core/net/json_read.h"

// Today's and this month's NG figures of the summary reply; each 0 when missing or unreadable.
struct NgSummary {
    long long todayCount = 0;
    long long todayQty = 0;
    long long monthQty = 0;

    static NgSummary fromJson(const Json& reply);
};
