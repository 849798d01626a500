/*
 * Holds two line edits in one box layout and turns that layout between column and row as the
 * widget's width changes. No separate mode flag exists: the layout's direction is the state that
 * sideBySide reads and _arrange compares against.
 */
#include "ui/exception/ng_filter_fields.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>

NgFilterFields::NgFilterFields(QWidget* parent)
    : QWidget(parent)
{
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(12);
    _drawing = new QLineEdit(this);
    _drawing->setObjectName(QStringLiteral("drawingFilter"));
    _operator = new QLineEdit(this);
    _operator->setObjectName(QStringLiteral("operatorFilter"));
    for (QLineEdit* field : {_drawing, _operator}) {
        field->setMinimumHeight(40);
        field->setClearButtonEnabled(true);
        _layout->addWidget(field);
    }
    _layout->addStretch(1);
    refreshTexts();
}

void NgFilterFields::refreshTexts()
{
    _drawing->setPlaceholderText(shownText(appText("exc_drawing")));
    _operator->setPlaceholderText(shownText(appText("exc_operator")));
}

bool NgFilterFields::sideBySide() const
{
    return _layout->direction() == QBoxLayout::LeftToRight;
}

void NgFilterFields::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _arrange(event->size().width());
}

void NgFilterFields::_arrange(int width)
{
    const bool wide = width >= kSideBySideFrom;
    // Leaves early unless the threshold is crossed: going from 650 to 700 switches to the row,
    // going from 700 to 900 touches nothing.
    if (wide == sideBySide()) {
        return;
    }
    _layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QLineEdit* field : {_drawing, _operator}) {
        // Equal limits fix the width at 240; 0 and QWIDGETSIZE_MAX release it, or stacked fields
        // would stay narrow.
        field->setMinimumWidth(wide ? kFieldWidth : 0);
        field->setMaximumWidth(wide ? kFieldWidth : QWIDGETSIZE_MAX);
    }
}
