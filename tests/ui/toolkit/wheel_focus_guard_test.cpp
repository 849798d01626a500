/*
 * Turns the mouse wheel over an input control at the top of a scrolling page and checks which of
 * the two reacts. A control the user has not chosen must keep its value and let the page scroll;
 * one focused by Tab or by a click must change while the page stays put. Each test builds its own
 * ControlOnPage, notes or knows the starting value, turns the wheel at the control's centre, then
 * reads both the value and the scroll offset.
 */
#include "support/test_registry.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/date_field.h"
#include "ui/toolkit/wheel_focus_guard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A control at the top of a page that scrolls, and how to read its value.
struct ControlOnPage {
    std::unique_ptr<QScrollArea> page = std::make_unique<QScrollArea>();
    // Both this pointer and the widget captured by value are unowned: they point into the column,
    // so they can be used only while its widgets exist.
    QWidget* control = nullptr;
    std::function<QString()> value;

    explicit ControlOnPage(const QString& kind)
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        // The combo box starts on its first entry, which a wheel turned upwards could not change;
        // the spin box and the slider start at 5, with room both ways.
        if (kind == QLatin1String("combo")) {
            auto* combo = new QComboBox(column);
            combo->addItems({QStringLiteral("worker"), QStringLiteral("admin"), QStringLiteral("office")});
            value = [combo] { return combo->currentText(); };
            control = combo;
        } else if (kind == QLatin1String("spin")) {
            auto* spin = new QSpinBox(column);
            spin->setValue(5);
            value = [spin] { return QString::number(spin->value()); };
            control = spin;
        } else if (kind == QLatin1String("date")) {
            auto* date = new QDateEdit(QDate(2026, 12, 16), column);
            value = [date] { return date->date().toString(Qt::ISODate); };
            control = date;
        } else if (kind == QLatin1String("slider")) {
            auto* slider = new QSlider(Qt::Horizontal, column);
            slider->setRange(0, 10);
            slider->setValue(5);
            value = [slider] { return QString::number(slider->value()); };
            control = slider;
        } else {
            // Reached by the "dateField" row, and by a misspelt kind as well.
            auto* date = new DateField(column);
            date->input()->setText(QStringLiteral("2026-12-16"));
            value = [date] { return date->input()->text(); };
            control = date;
        }
        layout->addWidget(control);
        // The empty 1200 pixels make the column taller than the page; without them the scroll
        // offset could stay 0 wherever the wheel event went.
        layout->addSpacing(1200);
        QVERIFY(showScrollingPage(*page, column));
    }

    QPoint controlCentre() const { return control->mapToGlobal(control->rect().center()); }
    int scrolled() const { return page->verticalScrollBar()->value(); }
};

} // namespace

class WheelFocusGuardTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test function, so the guard is in place before a
    // control is created.
    void initTestCase() { installWheelFocusGuard(); }

    void wheelOverAnUnfocusedControlScrollsThePage_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"combo", "spin", "date", "slider", "dateField"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind);
        }
    }
    void wheelOverAnUnfocusedControlScrollsThePage()
    {
        QFETCH(QString, kind);
        ControlOnPage scene(kind);
        const QString before = scene.value();
        // The window came to the front with the control first in line and focused it: that was
        // not the user's choice.
        QWidget* focused = QApplication::focusWidget();

        turnWheelAt(scene.controlCentre());

        // The two checks belong together: an unchanged value alone would also pass if the wheel
        // event had simply been lost.
        QCOMPARE(scene.value(), before);
        QVERIFY(scene.scrolled() > 0);
        // Nor did the wheel hand it the focus, so the next notch scrolls the page too.
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // Focused by Tab (or a click), the control is what the user aims the wheel at.
    void wheelOverAControlTheUserFocusedChangesIt_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"combo", "spin", "date", "slider"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind);
        }
    }
    void wheelOverAControlTheUserFocusedChangesIt()
    {
        QFETCH(QString, kind);
        ControlOnPage scene(kind);
        const QString before = scene.value();
        // Showing the window may already have focused the control, and setFocus() does nothing on
        // a widget that has the focus. Clearing it first makes the Tab reason really arrive with a
        // focus event.
        scene.control->clearFocus();
        scene.control->setFocus(Qt::TabFocusReason);
        QVERIFY(scene.control->hasFocus());

        turnWheelAt(scene.controlCentre());

        QVERIFY(scene.value() != before);
        QCOMPARE(scene.scrolled(), 0);
    }

    // Clicked, its list opened and closed again with Escape, the combo box is the user's choice.
    void wheelOverAComboBoxTheUserClickedChangesIt()
    {
        ControlOnPage scene(QStringLiteral("combo"));
        auto* combo = static_cast<QComboBox*>(scene.control);
        combo->clearFocus();
        TimedMouse mouse;
        mouse.click(scene.controlCentre(), 0);
        QTRY_VERIFY(combo->view()->isVisible());
        // Escape closes the list without choosing from it, so the combo box still stands on
        // "worker" when the wheel turns.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(combo->hasFocus());

        turnWheelAt(scene.controlCentre());

        // One step down from "worker", entry 0, is "admin", entry 1.
        QCOMPARE(scene.value(), QStringLiteral("admin"));
        QCOMPARE(scene.scrolled(), 0);
    }
};

TOVRA_TEST(WheelFocusGuardTest)
#include "wheel_focus_guard_test.moc"
