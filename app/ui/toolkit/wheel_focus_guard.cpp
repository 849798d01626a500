#include "ui/toolkit/wheel_focus_guard.h"
#include "ui/toolkit/application_event_filter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A control whose value a wheel turn changes.
bool changesValueOnWheel(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

// The control a widget is part of when a wheel turn changes its value: the widget itself, or the
// spin box or combo box whose line edit it is.
QWidget* valueControlOf(QWidget* widget)
{
    if (changesValueOnWheel(widget)) {
        return widget;
    }
    QWidget* parent = widget->parentWidget();
    return parent && !widget->isWindow() && changesValueOnWheel(parent) ? parent : nullptr;
}

// The focus has gone into a window the control opened itself: its list or calendar popping up.
bool focusWentIntoOwnPopup(const QWidget* control)
{
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget == control) {
            return true;
        }
    }
    return false;
}

// Set while the user has the control focused by a click, Tab or a shortcut (not by the window
// coming to the front with it first in line, nor by code).
constexpr const char* kChosenByUser = "tovraChosenByUser";

class WheelFocusGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::FocusIn && type != QEvent::FocusOut)
            || !watched->isWidgetType()) {
            return false;
        }
        QWidget* control = valueControlOf(static_cast<QWidget*>(watched));
        if (!control) {
            return false;
        }
        switch (type) {
        case QEvent::Polish:
            // Qt would give a wheel-focus control the focus before it delivers the turn.
            if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
                control->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                control->setProperty(kChosenByUser, true);
                break;
            default:
                break;
            }
            return false;
        case QEvent::FocusOut: {
            // Its own list popping up (which takes the focus for no reason Qt names), or another
            // window in front, leaves the choice standing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
                && !focusWentIntoOwnPopup(control)) {
                control->setProperty(kChosenByUser, false);
            }
            return false;
        }
        default:
            break;
        }
        if (watched != control || (control->hasFocus() && control->property(kChosenByUser).toBool())) {
            return false;
        }
        // Ignored and not delivered: the application hands the turn on to the parents, where the
        // scroll area under the control scrolls.
        event->ignore();
        return true;
    }
};

} // namespace

void installWheelFocusGuard()
{
    installApplicationEventFilterOnce<WheelFocusGuard>();
}
