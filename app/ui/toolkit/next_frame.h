#pragma once

#include <QCoroTask>

class QWidget;

// Completes one event-loop turn after the next paint of the widget's window. A window that is
// not on screen paints nothing: then (and without a widget) it completes after one turn, and a
// paint that does not come within a frame's budget does not hold the caller up either.
QCoro::Task<void> afterNextFrame(QWidget* widget);
