#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <functional>

// Input as the window system hands it over, for the guards against stray input: QTest's own
// clicks are never double clicks and it has no wheel.

// The top-level widget the user sees at a point of the screen: a shown dialog before the window.
inline QWidget* windowAt(QPoint global)
{
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->frameGeometry().contains(global)
            && (!found || qobject_cast<QDialog*>(window))) {
            found = window;
        }
    }
    return found;
}

// One wheel notch (down for a negative step) at a point of the screen, delivered to the widget
// under it and passed on to its parents as long as they ignore it.
inline void turnWheelAt(QPoint global, int notches = -1)
{
    QWidget* window = windowAt(global);
    QVERIFY(window);
    const QPoint local = window->mapFromGlobal(global);
    QWidget* target = window->childAt(local);
    if (!target) {
        target = window;
    }
    QWheelEvent wheel(target->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}

// Presses and releases of the left button at points of the screen, at times the test sets in
// milliseconds after the first press: two clicks at the same point within the double-click
// interval make a double click, as with a real mouse. The window under the point gets them.
class TimedMouse {
public:
    TimedMouse()
        : _base(QTest::lastMouseTimestamp + 10000)
    {
    }
    // QTest's own clicks that follow start a sequence of their own.
    ~TimedMouse() { QTest::lastMouseTimestamp = _base + _last + 10000; }

    void press(QPoint global, int at) { _send(global, at, QEvent::MouseButtonPress, Qt::LeftButton); }
    void release(QPoint global, int at) { _send(global, at, QEvent::MouseButtonRelease, Qt::NoButton); }
    void click(QPoint global, int at)
    {
        press(global, at);
        release(global, at + 40);
    }

private:
    void _send(QPoint global, int at, QEvent::Type type, Qt::MouseButtons state)
    {
        _last = at;
        QWidget* window = windowAt(global);
        QVERIFY(window && window->windowHandle());
        const QPointF local = window->windowHandle()->mapFromGlobal(global);
        qt_handleMouseEvent(window->windowHandle(), local, QPointF(global), state, Qt::LeftButton, type, Qt::NoModifier,
                            _base + at);
    }

    int _base;
    int _last = 0;
};

// Where the user aims at a tick box or a radio button: the middle of its mark and text as its
// style lays them out, where a press reaches it (a row beyond its text takes none).
inline QPoint tickAim(const QAbstractButton* tick)
{
    QStyleOptionButton option;
    option.initFrom(tick);
    option.text = tick->text();
    option.icon = tick->icon();
    option.iconSize = tick->iconSize();
    const QStyle::SubElement clickable =
        qobject_cast<const QRadioButton*>(tick) ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
    return tick->mapToGlobal(tick->style()->subElementRect(clickable, &option, tick).center());
}

// A double click (two presses) or triple click at the middle of a widget, the presses 150 ms apart
// by their timestamps. After the first click `answered` is awaited: a server that answers at once
// has answered before the next press comes.
inline void repeatedClickOn(QWidget* widget, int presses, const std::function<bool()>& answered)
{
    const QPoint aim = widget->mapToGlobal(widget->rect().center());
    TimedMouse mouse;
    mouse.click(aim, 0);
    QVERIFY(QTest::qWaitFor(answered, 5000));
    // The screen lays out what the answer changed before the user presses again.
    QCoreApplication::processEvents();
    for (int press = 1; press < presses; ++press) {
        mouse.click(aim, 150 * press);
        QTest::qWait(30); // what the press would set off shows: the callers claim nothing does
    }
}

// The scroll area a widget of a page lies in; null when none.
inline QScrollArea* scrollAreaAround(QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            return area;
        }
    }
    return nullptr;
}

// Shows a small page that scrolls `column`, as the active window: wheel and focus then reach it
// as they would a screen's.
[[nodiscard]] inline bool showScrollingPage(QScrollArea& page, QWidget* column)
{
    page.setWidget(column);
    page.setWidgetResizable(true);
    page.resize(320, 240);
    page.show();
    page.activateWindow();
    return QTest::qWaitForWindowActive(&page);
}
