/*
 * Creates a calendar with Taiwanese date names and a limited range.
 */
#include "toolkit/zh_tw_calendar.h"

#include <QCalendarWidget>
#include <QLocale>

#include <algorithm>

QCalendarWidget* zhTwCalendar(QWidget* parent, QDate first, QDate last, QDate selected)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    calendar->setDateRange(first, last);
    // first must not be after last, as std::clamp requires. With 5 to 20 March, 25 March becomes
    // 20 March.
    calendar->setSelectedDate(std::clamp(selected, first, last));
    return calendar;
}
