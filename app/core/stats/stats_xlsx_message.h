#pragma once

#include "core/stats/stats_xlsx_result.h"

#include <QString>

// The snack-bar text for how saving ended; "" shows none.
QString statsXlsxMessage(const StatsXlsxResult& result);
