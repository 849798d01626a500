/*
 * Drives a DateField through its inner line edit and its calendar icon, and counts the
 * pickRequested signals that result. One test takes its clicks and keys from a data table, the
 * other triggers the icon's action directly. In both, a disabled field has to stay silent.
 */
#include "support/test_registry.h"
#include "ui/toolkit/date_field.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class DateFieldTest : public QObject {
    Q_OBJECT
private slots:
    void aClickOrAKeyAsksForThePickerOnlyWhileEnabled_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("key"); // 0: a click
        QTest::addColumn<int>("requests");
        QTest::newRow("click") << true << 0 << 1;
        QTest::newRow("space") << true << int(Qt::Key_Space) << 1;
        QTest::newRow("return") << true << int(Qt::Key_Return) << 1;
        QTest::newRow("a letter") << true << int(Qt::Key_A) << 0;
        QTest::newRow("click while disabled") << false << 0 << 0;
    }
    void aClickOrAKeyAsksForThePickerOnlyWhileEnabled()
    {
        QFETCH(bool, enabled);
        QFETCH(int, key);
        QFETCH(int, requests);
        DateField field;
        field.setText(QStringLiteral("2026/03/07"));
        field.setEnabled(enabled);
        field.show();
        // Attached after the text, the enabled state and the showing are settled, so the count
        // covers just the click or key below.
        QSignalSpy asked(&field, &DateField::pickRequested);
        if (key == 0) {
            QTest::mouseClick(field.input(), Qt::LeftButton);
        } else {
            QTest::keyClick(field.input(), Qt::Key(key));
        }
        QCOMPARE(asked.size(), requests);
        // Asking for the picker must leave the date alone, and so must typing: the letter row
        // expects no request and the same text.
        QCOMPARE(field.text(), QStringLiteral("2026/03/07"));
        QVERIFY(field.input()->isReadOnly());
    }

    void theCalendarIconAsksToo()
    {
        DateField field;
        QSignalSpy asked(&field, &DateField::pickRequested);
        auto* icon = field.input()->findChild<QAction*>(QStringLiteral("calendarIcon"));
        QVERIFY(icon);
        icon->trigger();
        QCOMPARE(asked.size(), 1);
        field.setEnabled(false);
        // The spy's count accumulates, so staying at 1 shows that the disabled field added
        // nothing; a second request would make it 2.
        icon->trigger();
        QCOMPARE(asked.size(), 1);
    }
};

TOVRA_TEST(DateFieldTest)
#include "date_field_test.moc"
