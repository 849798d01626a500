#pragma once

#include "ui/navigation/app_navigation.h"

class QStackedWidget;

// The frame of a screen that loads its content: the app bar on top and, filling the rest, a
// body that shows a progress indicator (page 0) until the screen adds its content and shows it.
struct LoadingScreenFrame {
    AppNavBar* bar;
    QStackedWidget* body;
};

LoadingScreenFrame loadingScreenFrame(QWidget* screen, const QString& title, AppNavBarOptions options = {});
