#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// The screen that contains the point, else the one nearest to it; -1 without screens.
int nearestScreenIndex(const QList<QRect>& screenGeometries, QPoint point);

// Puts the main window at (10, 10) with an outer size of 1280 x 720 on the screen nearest that
// point. Qt lays out windows in device-independent pixels and maps them to the screen's
// pixels by the screen's scale factor, so these logical values come out scaled by that
// screen's DPI (a 150 % screen gets 15, 15 and 1920 x 1080), and Qt follows later DPI changes.
// The native window is created here so that its frame can be subtracted.
void placeMainWindow(QWidget& window);

// Shows the window transparent and makes it opaque once its first frame has been painted, so
// the user never sees it half drawn.
void showAfterFirstFrame(QWidget& window);
