#include "core/exception/ng_count_limit.h"

#include "core/base/saturating_math.h"

bool NgCount::exceedsProcessed() const
{
    return saturatingAdd(booked, adding) > processed;
}
