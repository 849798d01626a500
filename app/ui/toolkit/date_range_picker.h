#pragma once

#include "core/base/seam.h"

#include <QDate>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

// A first and a last day, the last never before the first.
struct DateRange {
    QDate first;
    QDate last;

    bool operator==(const DateRange&) const = default;
};

// What a date range picker asks: the range it allows, the range it starts with and its texts.
struct DateRangePickerRequest {
    DateRange initial;
    QDate first;
    QDate last;
    QString helpText;
    QString cancelText;
    QString okText;
};

// Two calendars side by side in the zh-TW locale, the first day's and the last day's, awaited
// without a nested event loop; tests install a fake.
class DateRangePicker : public Seam<DateRangePicker> {
public:
    virtual ~DateRangePicker() = default;
    // The picked range, none when cancelled.
    virtual QCoro::Task<std::optional<DateRange>> pick(QWidget* parent, DateRangePickerRequest request) = 0;
};

template <>
std::unique_ptr<DateRangePicker> Seam<DateRangePicker>::createDefault();
