/*
 * Helpers that screens use to assemble a page body and to rebuild it in place. On a rebuild,
 * clearRebuiltLayout() empties the old layout, the screen fills it again, and restoreScrollLater()
 * sets the scroll position one event-loop turn later.
 */
#include "ui/toolkit/page_frame.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_column.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void keepOnOneLine(QLabel* label)
{
    label->setWordWrap(false);
    // With the horizontal policy ignored, the layout disregards the text's width; the vertical
    // policy stays as it was.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
}

QPushButton* fullWidthButton(QWidget* parent, const QString& text, int height, const char* style)
{
    auto* button = new QPushButton(shownText(text), parent);
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (style) {
        // The style name itself becomes a dynamic property set to true.
        button->setProperty(style, true);
    }
    return button;
}

QScrollArea* scrollingPageBody(QWidget* parent, QWidget* column, std::optional<QMargins> padding)
{
    auto* scroll = new QScrollArea(parent);
    // The column follows the viewport's width, and as PageColumn's layout asks for no minimum
    // width, nothing is cut off for want of a horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new PageColumn(column, padding));
    return scroll;
}

void clearRebuiltLayout(QLayout* layout)
{
    // takeAt() hands over the item, so it is deleted here; deleting it does not delete its widget,
    // which is why that is dealt with first.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void restoreScrollLater(QScrollArea* scroll, int value)
{
    QPointer<QScrollArea> guard(scroll);
    // A scroll bar clamps to its current range, so setting the value before the new content is
    // laid out could lose the position.
    QTimer::singleShot(0, scroll, [guard, value] {
        if (guard) {
            guard->verticalScrollBar()->setValue(value);
        }
    });
}

QWidget* pageProgressView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new ProgressCircle(36, view), 0, Qt::AlignCenter);
    return view;
}

QToolButton* pageRefreshButton(QWidget* page)
{
    auto* button = new QToolButton(page);
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setIcon(toolkitIcon(ToolkitIcon::Refresh));
    button->setToolTip(QStringLiteral("F5"));
    button->setAutoRaise(true);
    auto* key = new QShortcut(QKeySequence::Refresh, page);
    // Going through click() means that F5 does nothing while the button is disabled.
    QObject::connect(key, &QShortcut::activated, button, &QToolButton::click);
    return button;
}
