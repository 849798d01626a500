#pragma once

#include "core/net/json_read.h"

#include <QColor>
#include <QString>

#include <optional>

class AppTextSnapshot;

// How long something took: "0秒", "59秒", "1分鐘1秒", "1.3小時" (tenths, halves up).
QString formatStatsSeconds(long long seconds);
QString formatStatsSeconds(long long seconds, const AppTextSnapshot& texts);

// The label key of a department code: lathe, mill, and "other" for anything else, none included.
QString statsDeptLabelKey(const QString& dept);

// Who did it: the "unrecorded" text for a person not recorded or without a name.
QString statsPersonName(const Json& row);
QString statsPersonName(const Json& row, const AppTextSnapshot& texts);

// A percentage value as a decimal; none for null or a text that is no number.
std::optional<double> statsAchievementPercentValue(const Json& value);
// Grey without a value, green from 85, amber from 80, red below.
QColor statsAchievementColor(const Json& value);
QColor statsAchievementColorFor(std::optional<double> percent);

// Reply fields as the statistics views and exports read them.
// Seconds and counts: an integer number or an integer text; anything else 0 (12.0 too).
long long statsInt(const Json& row, const char* key);
// A `_pct` field: none when missing, null or no decimal.
std::optional<double> statsPercent(const Json& row, const char* key);
