/*
 * Asks for one day as a coroutine: it builds the dialog, suspends until that is settled, then
 * reads the day from the calendar.
 */
#include "ui/toolkit/date_picker.h"

#include "ui/toolkit/calendar_dialog.h"
#include "ui/toolkit/dialogs.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class CalendarDatePicker : public DatePicker {
public:
    QCoro::Task<std::optional<QDate>> pick(QWidget* parent, DatePickerRequest request) override
    {
        QVBoxLayout* layout = nullptr;
        QDialog* dialog = calendarDialog(parent, "datePickerDialog", request.helpText, layout);
        QCalendarWidget* calendar = zhTwCalendar(dialog, request.first, request.last, request.initial);
        calendar->setObjectName(QStringLiteral("datePickerCalendar"));
        layout->addWidget(calendar);
        addCalendarButtons(dialog, layout, request.cancelText, request.okText);
        // The dialog and its calendar can be destroyed with the parent during the wait; the guard
        // then turns null.
        QPointer<QCalendarWidget> guard(calendar);
        const int result = co_await awaitDialog(dialog);
        if (result != QDialog::Accepted || !guard) {
            co_return std::nullopt;
        }
        // Still readable here: awaitDialog deletes the dialog through deleteLater, which takes
        // effect only back in the event loop.
        co_return guard->selectedDate();
    }
};

} // namespace

template <>
std::unique_ptr<DatePicker> Seam<DatePicker>::createDefault()
{
    return std::make_unique<CalendarDatePicker>();
}
