#pragma once

#include "ui/toolkit/date_range_picker.h"

#include <QList>

// Answers date range pickers in turn and records what they asked.
class FakeDateRangePicker : public DateRangePicker {
public:
    QList<std::optional<DateRange>> answers; // taken from the front; none (cancel) when empty
    QList<DateRangePickerRequest> requests;

    QCoro::Task<std::optional<DateRange>> pick(QWidget*, DateRangePickerRequest request) override
    {
        requests.append(request);
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
