/*
 * Runs the shared date picker twice in a row, the first answer becoming the lower bound of the
 * second, so the range never ends before it starts.
 */
#include "ui/toolkit/start_end_date_pick.h"

#include "ui/toolkit/date_picker.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

QCoro::Task<std::optional<DateRange>> pickStartThenEnd(QWidget* owner, std::optional<QDate> keptStart,
                                                       std::optional<QDate> keptEnd, QDate today,
                                                       StartEndPickTexts texts)
{
    // The owner may be destroyed while a picker is open, so it is checked after each wait before
    // going on.
    QPointer<QWidget> self(owner);
    const QDate last(today.year() + 2, 1, 1);
    // Built apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
    const DatePickerRequest startRequest{keptStart.value_or(today), QDate(2017, 1, 1), last,
                                         texts.startTitle,          texts.cancel,      texts.ok};
    const std::optional<QDate> start = co_await DatePicker::instance().pick(owner, startRequest);
    if (!start || !self) {
        co_return std::nullopt;
    }
    // With a start of 10 May, a kept end of 3 May opens the picker on 10 May, and one of 20 May on
    // 20 May.
    const DatePickerRequest endRequest{
        std::max(keptEnd.value_or(*start), *start), *start, last, texts.endTitle, texts.cancel, texts.ok};
    const std::optional<QDate> end = co_await DatePicker::instance().pick(owner, endRequest);
    if (!end || !self) {
        co_return std::nullopt;
    }
    co_return DateRange{*start, *end};
}
