#pragma once

#include <QDate>

class QCalendarWidget;
class QWidget;

// A calendar in the zh-TW locale limited to [first, last], showing `selected` brought into it.
QCalendarWidget* zhTwCalendar(QWidget* parent, QDate first, QDate last, QDate selected);
