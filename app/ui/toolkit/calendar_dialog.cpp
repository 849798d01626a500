/*
 * Supplies the parts a date picker is assembled from: first the dialog with its column, then a
 * calendar, then the button row added to that column. The calendar gets an event filter, so the
 * keyboard and the OK button end in the same accept().
 */
#include "ui/toolkit/calendar_dialog.h"

#include "ui/toolkit/plain_text_label.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Return or Enter in the calendar's grid confirms the picked date, as the OK button would; the
// grid would otherwise take the key for itself.
class ReturnConfirmsDate : public QObject {
public:
    ReturnConfirmsDate(QDialog* dialog, QObject* grid)
        : QObject(grid)
        , _dialog(dialog)
    {
        // Parented to the grid it watches, the filter is deleted along with it and needs no other
        // owner.
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                _dialog->accept();
                // True stops the event here, so the grid does not handle the key after the dialog
                // has been accepted.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* _dialog;
};

} // namespace

QDialog* calendarDialog(QWidget* parent, const char* objectName, const QString& helpText, QVBoxLayout*& layout)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QLatin1String(objectName));
    layout = new QVBoxLayout(dialog);
    PlainTextLabel* help = plainTextLabel(dialog, 14, QFont::Bold);
    help->setText(helpText);
    layout->addWidget(help);
    return dialog;
}

QCalendarWidget* zhTwCalendar(QWidget* parent, QDate first, QDate last, QDate selected)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    calendar->setDateRange(first, last);
    // With a range of 1 to 31 March, 5 April becomes 31 March. `first` must not be later than
    // `last`, as std::clamp requires.
    calendar->setSelectedDate(std::clamp(selected, first, last));
    // Under a parent that is not a dialog there is nothing to accept, so Return stays with the
    // grid.
    if (auto* dialog = qobject_cast<QDialog*>(parent)) {
        if (auto* grid = calendar->findChild<QAbstractItemView*>()) {
            new ReturnConfirmsDate(dialog, grid);
        }
    }
    return calendar;
}

void addCalendarButtons(QDialog* dialog, QVBoxLayout* layout, const QString& cancelText, const QString& okText)
{
    // The box places buttons by role in the platform's order, whichever is added first.
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}
