/*
 * Stacks what the administration screens share: a bar, a body that switches between progress and a
 * scrolling column, and a footer below the screen's own rows. The constructor builds all of it,
 * the add methods then append rows in the order they are called, and render switches the body and
 * renews the texts.
 */
#include "ui/admin/admin_screen_frame.h"

#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

AdminScreenFrame::AdminScreenFrame(QWidget* screen, Fields fields)
{
    AppNavBarOptions bar{{}, true, {}};
    if (fields.refresh) {
        // The desktop's pull-to-refresh.
        QToolButton* refresh = pageRefreshButton(screen);
        // With `screen` as the context object, the connection ends when the screen is destroyed.
        QObject::connect(refresh, &QToolButton::clicked, screen, std::move(fields.refresh));
        bar.actions.append(refresh);
    }
    const LoadingScreenFrame frame = loadingScreenFrame(screen, QString(), std::move(bar));
    _title = frame.bar->titleLabel();
    _body = frame.body;

    _column = new QWidget;
    auto* layout = new QVBoxLayout(_column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The rows get a layout of their own inside the column's, so what a screen adds later still
    // lands above the footer.
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    layout->addLayout(_rows);
    _footer = new ModuleNavigationFooter(std::move(fields.footer), _column);
    layout->addWidget(_footer);
    layout->addSpacing(fields.roomBelowFooter);
    layout->addStretch(1);
    // Must be the body's second page, as render selects index 1 for the column and 0 for progress.
    _body->addWidget(scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16)));
}

PlainTextLabel* AdminScreenFrame::addMessageLine(const QString& objectName, const QColor& color) const
{
    PlainTextLabel* line = plainTextLabel(_column, 15, QFont::Normal, color);
    line->setObjectName(objectName);
    _rows->addWidget(line);
    revealWhenShown(line);
    return line;
}

QVBoxLayout* AdminScreenFrame::addList(int spacing) const
{
    auto* list = new QVBoxLayout;
    list->setSpacing(spacing);
    _rows->addLayout(list);
    return list;
}

CardFeed* AdminScreenFrame::addFeed(int spacing) const
{
    auto* feed = new CardFeed(spacing, _column);
    _rows->addWidget(feed);
    return feed;
}

void AdminScreenFrame::render(const QString& title, bool loading) const
{
    _title->setText(title);
    _body->setCurrentIndex(loading ? 0 : 1);
    _footer->refreshTexts();
}
