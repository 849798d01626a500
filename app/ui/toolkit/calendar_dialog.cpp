#include "ui/toolkit/calendar_dialog.h"

#include "ui/toolkit/plain_text_label.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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
    calendar->setSelectedDate(std::clamp(selected, first, last));
    return calendar;
}

void addCalendarButtons(QDialog* dialog, QVBoxLayout* layout, const QString& cancelText, const QString& okText)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}
