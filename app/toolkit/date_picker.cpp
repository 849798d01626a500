#include "toolkit/date_picker.h"

#include "toolkit/dialogs.h"
#include "toolkit/plain_text_label.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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
        auto* calendar = new QCalendarWidget(dialog);
        calendar->setObjectName(QStringLiteral("datePickerCalendar"));
        calendar->setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        calendar->setDateRange(request.first, request.last);
        calendar->setSelectedDate(std::clamp(request.initial, request.first, request.last));
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(dialog);
        QPushButton* cancel = buttons->addButton(request.cancelText, QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        QPushButton* ok = buttons->addButton(request.okText, QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("okButton"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
        QPointer<QCalendarWidget> guard(calendar);
        const int result = co_await awaitDialog(dialog);
        if (result != QDialog::Accepted || !guard) {
            co_return std::nullopt;
        }
        co_return guard->selectedDate();
    }
};

} // namespace

template <>
std::unique_ptr<DatePicker> Seam<DatePicker>::createDefault()
{
    return std::make_unique<CalendarDatePicker>();
}
