#include "core/stats/stats_pager.h"

#include "core/base/saturating_math.h"

StatsPager statsPager(const Json& reply)
{
    StatsPager pager;
    const long long total = jsonInt(reply, "total", 0);
    const long long pageSize = jsonInt(reply, "page_size", 30);
    pager.page = jsonInt(reply, "page", 1);
    // A page size of 0 or below leaves the page count undefined: no pager then.
    if (pageSize <= 0 || total <= pageSize) {
        return pager;
    }
    pager.shown = true;
    pager.pages = (total - 1) / pageSize + 1;
    pager.canPrevious = pager.page >= 2;
    pager.canNext = saturatingMul(pager.page, pageSize) < total;
    return pager;
}
