/*
 * Turns a left-button release, Space, Return or Enter on the line edit, or a trigger of the
 * calendar icon, into one signal, pickRequested; showing a picker and filling in the date are left
 * to whoever connects to it.
 */
#include "ui/toolkit/date_field.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

DateField::DateField(QWidget* parent)
    : LabeledTextField(parent)
{
    input()->setReadOnly(true);
    input()->setCursor(Qt::PointingHandCursor);
    input()->installEventFilter(this);
    QAction* calendar =
        input()->addAction(toolkitIcon(ToolkitIcon::CalendarMonth, ThemeColor::fieldIcon), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendarIcon"));
    connect(calendar, &QAction::triggered, this, [this] {
        if (isEnabled()) {
            emit pickRequested();
        }
    });
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled field goes to the base class too, so that neither click nor key asks for a date.
    if (watched != input() || !isEnabled()) {
        return LabeledTextField::eventFilter(watched, event);
    }
    const bool clicked =
        event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // 0 stands for an event that is no key press and matches none of the keys below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (clicked || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit pickRequested();
        return true;
    }
    return LabeledTextField::eventFilter(watched, event);
}
