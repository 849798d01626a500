/*
 * Holds the layout the fault screens are built on. The constructor makes the column with the
 * message line on top, the screen adds its rows, finishColumn() closes it, and render() may then
 * run as often as needed.
 */
#include "ui/machine_fault/machine_fault_screen_frame.h"

#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

MachineFaultScreenFrame::MachineFaultScreenFrame(QWidget* screen, Look look)
{
    const LoadingScreenFrame frame =
        loadingScreenFrame(screen, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = frame.bar->titleLabel();
    _body = frame.body;
    _column = new QWidget;
    _layout = new QVBoxLayout(_column);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(look.spacing);
    _messageLine = plainTextLabel(_column, look.messageSize, look.messageWeight);
    _messageLine->setObjectName(QStringLiteral("messageLine"));
    _messageLine->setMaximumLines(look.messageLines);
    _layout->addWidget(_messageLine);
}

void MachineFaultScreenFrame::finishColumn()
{
    _footer = new ModuleNavigationFooter({}, _column);
    _layout->addWidget(_footer);
    // Takes up the spare height, so a short column keeps its rows at the top.
    _layout->addStretch(1);
    _body->addWidget(scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16)));
}

void MachineFaultScreenFrame::render(const QString& title, bool loading, const QString& message)
{
    _title->setText(title);
    // Page 0 is the progress view and page 1 the column added by finishColumn().
    _body->setCurrentIndex(loading ? 0 : 1);
    _messageLine->setText(message);
    // Hidden when empty, so the line leaves no gap above the first row.
    _messageLine->setVisible(!message.isEmpty());
    _footer->refreshTexts();
}
