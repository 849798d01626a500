/*
 * Lays out the bar and the body on the screen itself, which must not have a layout yet.
 */
#include "ui/navigation/loading_screen_frame.h"

#include "ui/toolkit/page_frame.h"

#include <QStackedWidget>
#include <QVBoxLayout>

LoadingScreenFrame loadingScreenFrame(QWidget* screen, const QString& title, AppNavBarOptions options)
{
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(screen, title, std::move(options));
    outer->addWidget(bar);
    auto* body = new QStackedWidget(screen);
    outer->addWidget(body, 1);
    // The first page added becomes current, so the progress view shows at once.
    body->addWidget(pageProgressView(body));
    return {bar, body};
}
