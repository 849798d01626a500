/*
 * Opens the date picker over a page, finds its dialog among the application's top-level widgets,
 * works it by object name and then awaits the task for the answer. OK has to give the chosen date,
 * Cancel an empty optional. The button is clicked before the task is awaited, since the click is
 * what settles the answer.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "ui/toolkit/date_picker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Null while no visible dialog has this name, which lets QTRY_VERIFY poll it until the picker
// appears; a hidden one is passed over.
QDialog* shownDatePicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("datePickerDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// The limits are fixed and filled in by position as two neighbouring QDates, so swapping them
// would still compile. A test reaches the clamping by its start alone: 2030-05-05 becomes
// 2028-01-01.
DatePickerRequest requestFrom(QDate initial)
{
    return {initial,
            QDate(2017, 1, 1),
            QDate(2028, 1, 1),
            QStringLiteral("起"),
            QStringLiteral("取消"),
            QStringLiteral("確定")};
}

} // namespace

class DatePickerTest : public QObject {
    Q_OBJECT
private slots:
    void init() { DatePicker::install(nullptr); }

    void okGivesThePickedDateWithinTheRange()
    {
        QWidget page;
        page.show();
        auto task = DatePicker::instance().pick(&page, requestFrom(QDate(2030, 5, 5)));
        QTRY_VERIFY(shownDatePicker());
        auto* calendar = shownDatePicker()->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        QCOMPARE(calendar->minimumDate(), QDate(2017, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2028, 1, 1));
        QCOMPARE(calendar->selectedDate(), QDate(2028, 1, 1)); // a start outside the range is brought in
        QCOMPARE(calendar->locale().language(), QLocale::Chinese);
        calendar->setSelectedDate(QDate(2026, 3, 3));
        shownDatePicker()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QCOMPARE(awaitTask(std::move(task)), std::optional<QDate>(QDate(2026, 3, 3)));
    }

    void cancelGivesNothing()
    {
        QWidget page;
        page.show();
        auto task = DatePicker::instance().pick(&page, requestFrom(QDate(2026, 3, 3)));
        QTRY_VERIFY(shownDatePicker());
        // The preselected 2026-03-03 must not come back as an answer.
        shownDatePicker()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
    }
};

TOVRA_TEST(DatePickerTest)
#include "date_picker_test.moc"
