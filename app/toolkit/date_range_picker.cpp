/*
 * Asks for a first and a last day with two calendars side by side in one dialog. The second
 * calendar's minimum follows the first one's selection, and Qt moves a selection that falls below
 * the minimum: with 3 to 5 May chosen, picking 8 May as first day gives 8 to 8 May. Moving the
 * first day back lowers the minimum but leaves the last day alone. As in the single-date picker,
 * the result is read after awaitDialog resumes.
 */
#include "toolkit/date_range_picker.h"

#include "toolkit/dialogs.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/zh_tw_calendar.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class CalendarDateRangePicker : public DateRangePicker {
public:
    QCoro::Task<std::optional<DateRange>> pick(QWidget* parent, DateRangePickerRequest request) override
    {
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("dateRangePickerDialog"));
        auto* layout = new QVBoxLayout(dialog);
        PlainTextLabel* help = plainTextLabel(dialog, 14, QFont::Bold);
        help->setText(request.helpText);
        layout->addWidget(help);
        auto* calendars = new QHBoxLayout;
        QCalendarWidget* first = zhTwCalendar(dialog, request.first, request.last, request.initial.first);
        first->setObjectName(QStringLiteral("firstDayCalendar"));
        calendars->addWidget(first);
        PlainTextLabel* dash = plainTextLabel(dialog, 16);
        dash->setText(QStringLiteral(u"～"));
        calendars->addWidget(dash);
        // Starts from the first calendar's selection, not from request.initial.first, because
        // zhTwCalendar may have moved that date into range. With limits of 1 to 31 May and an
        // initial range of 28 to 30 April, both calendars start at 1 May.
        QCalendarWidget* last = zhTwCalendar(dialog, first->selectedDate(), request.last,
                                             std::max(request.initial.last, first->selectedDate()));
        last->setObjectName(QStringLiteral("lastDayCalendar"));
        calendars->addWidget(last);
        layout->addLayout(calendars);
        // The last day never comes before the first.
        QObject::connect(first, &QCalendarWidget::selectionChanged, last,
                         [first, last] { last->setMinimumDate(first->selectedDate()); });
        auto* buttons = new QDialogButtonBox(dialog);
        QPushButton* cancel = buttons->addButton(request.cancelText, QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        QPushButton* ok = buttons->addButton(request.okText, QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("okButton"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // The dialog owns both calendars and may be destroyed with its parent during the wait.
        QPointer<QCalendarWidget> firstGuard(first);
        QPointer<QCalendarWidget> lastGuard(last);
        const int result = co_await awaitDialog(dialog);
        // nullopt stands for a cancelled or vanished dialog, so a returned range was confirmed by
        // the user.
        if (result != QDialog::Accepted || !firstGuard || !lastGuard) {
            co_return std::nullopt;
        }
        co_return DateRange{firstGuard->selectedDate(), lastGuard->selectedDate()};
    }
};

} // namespace

template <>
std::unique_ptr<DateRangePicker> Seam<DateRangePicker>::createDefault()
{
    return std::make_unique<CalendarDateRangePicker>();
}
