#pragma once

#include "ui/toolkit/date_picker.h"

#include <QList>

// Answers date pickers in turn and records what they asked.
class FakeDatePicker : public DatePicker {
public:
    QList<std::optional<QDate>> answers; // taken from the front; none (cancel) when empty
    QList<DatePickerRequest> requests;

    QCoro::Task<std::optional<QDate>> pick(QWidget*, DatePickerRequest request) override
    {
        requests.append(request);
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
