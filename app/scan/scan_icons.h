#pragma once

#include <QColor>
#include <QIcon>

// Line icons of the scan controls, drawn in one colour.
QIcon scanKeyboardIcon(const QColor& color);
QIcon scanCameraIcon(const QColor& color);
QIcon scanFocusIcon(const QColor& color);
