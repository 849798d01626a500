#pragma once

#include "core/base/seam.h"

#include <QDate>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

// What a date picker asks: the range it allows, where it starts and its texts.
struct DatePickerRequest {
    QDate initial;
    QDate first;
    QDate last;
    QString helpText;
    QString cancelText;
    QString okText;
};

// A calendar dialog in the zh-TW locale, awaited without a nested event loop; tests install a fake.
class DatePicker : public Seam<DatePicker> {
public:
    virtual ~DatePicker() = default;
    // The picked date, none when cancelled.
    virtual QCoro::Task<std::optional<QDate>> pick(QWidget* parent, DatePickerRequest request) = 0;
};

template <>
std::unique_ptr<DatePicker> Seam<DatePicker>::createDefault();
