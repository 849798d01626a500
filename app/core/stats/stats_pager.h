#pragma once

#include "core/net/json_read.h"

// The pager of the drawing and NG sections, from a reply's `total` (0), `page` (1) and
// `page_size` (30).
struct StatsPager {
    bool shown = false; // more rows than one page holds; never without a positive page size
    long long page = 1;
    long long pages = 1;
    bool canPrevious = false;
    bool canNext = false;
};

StatsPager statsPager(const Json& reply);
