#pragma once

#include <QDate>
#include <QCoroTask>

#include <optional>

class QWidget;

struct StatsCustomRange {
    QDate start;
    QDate end;
};

// The custom period's two date pickers, in zh-TW, from 1 January 2017 to 1 January of the year
// after next: the start, opened on the kept start or today; then the end, from the chosen start,
// opened on the kept end, or on the start when the kept end lies before it. None when either
// picker is cancelled or `owner` went meanwhile.
QCoro::Task<std::optional<StatsCustomRange>> pickStatsCustomRange(QWidget* owner, std::optional<QDate> keptStart,
                                                                  std::optional<QDate> keptEnd, QDate today);
