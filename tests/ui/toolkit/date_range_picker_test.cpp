/*
 * Runs the range picker through its two calendars, one for each end of the range, and awaits the
 * task for the resulting DateRange or an empty optional. The dialog is looked up by object name
 * once the event loop has shown it. Besides OK and Cancel, it covers how a change of the first day
 * acts on the last.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/toolkit/date_range_picker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

QDialog* shownRangePicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("dateRangePickerDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Looks the dialog up anew at each call and dereferences it unchecked, so call it only between the
// QTRY_VERIFY that saw the dialog and the click that ends it.
QCalendarWidget* calendar(const char* name)
{
    return shownRangePicker()->findChild<QCalendarWidget*>(QLatin1String(name));
}

DateRangePickerRequest requestFrom(DateRange initial)
{
    return {initial,
            QDate(2021, 1, 1),
            QDate(2027, 1, 1),
            QStringLiteral("日期區間"),
            QStringLiteral("取消"),
            QStringLiteral("確定")};
}

} // namespace

class DateRangePickerTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this before each test function, so no test depends on what another one installed.
    void init() { DateRangePicker::install(nullptr); }

    void okGivesThePickedRangeWithinTheLimits()
    {
        QWidget page;
        page.show();
        auto task = DateRangePicker::instance().pick(&page, requestFrom({QDate(2026, 3, 1), QDate(2026, 3, 7)}));
        QTRY_VERIFY(shownRangePicker());
        QCalendarWidget* first = calendar("firstDayCalendar");
        QCalendarWidget* last = calendar("lastDayCalendar");
        QCOMPARE(first->minimumDate(), QDate(2021, 1, 1));
        QCOMPARE(last->maximumDate(), QDate(2027, 1, 1));
        QCOMPARE(first->selectedDate(), QDate(2026, 3, 1));
        QCOMPARE(last->selectedDate(), QDate(2026, 3, 7));
        QCOMPARE(first->locale().language(), QLocale::Chinese);
        saveScreenshot(*shownRangePicker(), QStringLiteral("date_range_picker.png"));
        // The first day moves back before the last, which keeps the pair in order at each step: 20
        // February to 7 March, then 20 to 25 February. The reverse order would ask for a last day
        // of 25 February while the first is still 1 March.
        first->setSelectedDate(QDate(2026, 2, 20));
        last->setSelectedDate(QDate(2026, 2, 25));
        shownRangePicker()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QCOMPARE(awaitTask(std::move(task)),
                 std::optional<DateRange>(DateRange{QDate(2026, 2, 20), QDate(2026, 2, 25)}));
    }

    void theLastDayNeverComesBeforeTheFirst()
    {
        QWidget page;
        page.show();
        // A start outside the limits is brought in.
        auto task = DateRangePicker::instance().pick(&page, requestFrom({QDate(2030, 5, 5), QDate(2030, 5, 9)}));
        QTRY_VERIFY(shownRangePicker());
        QCOMPARE(calendar("firstDayCalendar")->selectedDate(), QDate(2027, 1, 1));
        calendar("firstDayCalendar")->setSelectedDate(QDate(2026, 6, 10));
        // Sets the ends apart, 10 to 20 June, so that the move to 1 July really crosses the last
        // day.
        calendar("lastDayCalendar")->setSelectedDate(QDate(2026, 6, 20));
        // Moving the first day past the last one takes the last day along.
        calendar("firstDayCalendar")->setSelectedDate(QDate(2026, 7, 1));
        shownRangePicker()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        // The last day lands on the first, giving a range of one day; the earlier distance of ten
        // days is not kept.
        QCOMPARE(awaitTask(std::move(task)), std::optional<DateRange>(DateRange{QDate(2026, 7, 1), QDate(2026, 7, 1)}));
    }

    void cancelGivesNothing()
    {
        QWidget page;
        page.show();
        auto task = DateRangePicker::instance().pick(&page, requestFrom({QDate(2026, 3, 1), QDate(2026, 3, 7)}));
        QTRY_VERIFY(shownRangePicker());
        // Cancel drops the whole range, although both ends were filled in from the request.
        shownRangePicker()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
    }
};

TOVRA_TEST(DateRangePickerTest)
#include "date_range_picker_test.moc"
