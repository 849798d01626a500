#include "ui/toolkit/start_end_date_pick.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/date_picker.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

QCoro::Task<std::optional<StatsCustomRange>> pickStatsCustomRange(QWidget* owner, std::optional<QDate> keptStart,
                                                                  std::optional<QDate> keptEnd, QDate today)
{
    QPointer<QWidget> self(owner);
    const QDate last(today.year() + 2, 1, 1);
    // Built apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
    const DatePickerRequest startRequest{keptStart.value_or(today), QDate(2017, 1, 1),       last,
                                         appText("stats_from"),     appText("stats_cancel"), appText("stats_ok")};
    const std::optional<QDate> start = co_await DatePicker::instance().pick(owner, startRequest);
    if (!start || !self) {
        co_return std::nullopt;
    }
    const DatePickerRequest endRequest{std::max(keptEnd.value_or(*start), *start),
                                       *start,
                                       last,
                                       appText("stats_to"),
                                       appText("stats_cancel"),
                                       appText("stats_ok")};
    const std::optional<QDate> end = co_await DatePicker::instance().pick(owner, endRequest);
    if (!end || !self) {
        co_return std::nullopt;
    }
    co_return StatsCustomRange{*start, *end};
}
