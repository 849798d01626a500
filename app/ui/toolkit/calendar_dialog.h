#pragma once

#include <QDate>
#include <QString>

class QCalendarWidget;
class QDialog;
class QVBoxLayout;
class QWidget;

// The pieces the date pickers are built of.

// A dialog of that name with its bold help line; `layout` is its column.
QDialog* calendarDialog(QWidget* parent, const char* objectName, const QString& helpText, QVBoxLayout*& layout);
// A calendar in the zh-TW locale limited to [first, last], showing `selected` brought into it.
// In a dialog, Return in the calendar confirms it.
QCalendarWidget* zhTwCalendar(QWidget* parent, QDate first, QDate last, QDate selected);
// The cancel (rejects) and OK (accepts) buttons at the foot of the dialog.
void addCalendarButtons(QDialog* dialog, QVBoxLayout* layout, const QString& cancelText, const QString& okText);
