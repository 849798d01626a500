/*
 * Asks for a first and a last day in one dialog with two calendars, as a coroutine that suspends
 * until the dialog is settled. The first calendar's selection sets the earliest day of the second,
 * at the start and on each change, so the two results are read without another check of their
 * order.
 */
#include "ui/toolkit/date_range_picker.h"

#include "ui/toolkit/calendar_dialog.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class CalendarDateRangePicker : public DateRangePicker {
public:
    QCoro::Task<std::optional<DateRange>> pick(QWidget* parent, DateRangePickerRequest request) override
    {
        QVBoxLayout* layout = nullptr;
        QDialog* dialog = calendarDialog(parent, "dateRangePickerDialog", request.helpText, layout);
        auto* calendars = new QHBoxLayout;
        QCalendarWidget* first = zhTwCalendar(dialog, request.first, request.last, request.initial.first);
        first->setObjectName(QStringLiteral("firstDayCalendar"));
        calendars->addWidget(first);
        PlainTextLabel* dash = plainTextLabel(dialog, 16);
        dash->setText(QStringLiteral(u"～"));
        calendars->addWidget(dash);
        // Starts from the day selected in the first calendar, not from the request: with a first
        // day of 10 May and a requested last day of 3 May, the second calendar is given 10 May.
        QCalendarWidget* last = zhTwCalendar(dialog, first->selectedDate(), request.last,
                                             std::max(request.initial.last, first->selectedDate()));
        last->setObjectName(QStringLiteral("lastDayCalendar"));
        calendars->addWidget(last);
        layout->addLayout(calendars);
        // The last day never comes before the first.
        QObject::connect(first, &QCalendarWidget::selectionChanged, last,
                         [first, last] { last->setMinimumDate(first->selectedDate()); });
        addCalendarButtons(dialog, layout, request.cancelText, request.okText);
        QPointer<QCalendarWidget> firstGuard(first);
        QPointer<QCalendarWidget> lastGuard(last);
        const int result = co_await awaitDialog(dialog);
        if (result != QDialog::Accepted || !firstGuard || !lastGuard) {
            co_return std::nullopt;
        }
        // Raising the minimum date moves an earlier selection up with it: from 5 to 8 May,
        // choosing 12 May as the first day gives 12 to 12 May.
        co_return DateRange{firstGuard->selectedDate(), lastGuard->selectedDate()};
    }
};

} // namespace

template <>
std::unique_ptr<DateRangePicker> Seam<DateRangePicker>::createDefault()
{
    return std::make_unique<CalendarDateRangePicker>();
}
