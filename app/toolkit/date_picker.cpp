/*
 * Asks for one date in a calendar dialog and hands it back through a coroutine. pick builds the
 * dialog, suspends in awaitDialog until it is finished or destroyed, then reads the selection. The
 * Seam specialisation at the end makes this picker the default DatePicker.
 */
#include "toolkit/date_picker.h"

#include "toolkit/dialogs.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/zh_tw_calendar.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CalendarDatePicker : public DatePicker {
public:
    QCoro::Task<std::optional<QDate>> pick(QWidget* parent, DatePickerRequest request) override
    {
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("datePickerDialog"));
        auto* layout = new QVBoxLayout(dialog);
        PlainTextLabel* help = plainTextLabel(dialog, 14, QFont::Bold);
        help->setText(request.helpText);
        layout->addWidget(help);
        QCalendarWidget* calendar = zhTwCalendar(dialog, request.first, request.last, request.initial);
        calendar->setObjectName(QStringLiteral("datePickerCalendar"));
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(dialog);
        QPushButton* cancel = buttons->addButton(request.cancelText, QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        QPushButton* ok = buttons->addButton(request.okText, QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("okButton"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // The parent may be destroyed during the wait and take the calendar with it; the guard
        // then turns null.
        QPointer<QCalendarWidget> guard(calendar);
        const int result = co_await awaitDialog(dialog);
        // Cancel, Escape and a destroyed dialog all end here.
        if (result != QDialog::Accepted || !guard) {
            co_return std::nullopt;
        }
        // Still readable because awaitDialog uses deleteLater, which deletes the dialog once
        // control is back in the event loop.
        co_return guard->selectedDate();
    }
};

} // namespace

template <>
std::unique_ptr<DatePicker> Seam<DatePicker>::createDefault()
{
    return std::make_unique<CalendarDatePicker>();
}
