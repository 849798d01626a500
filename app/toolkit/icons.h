#pragma once

#include <QColor>
#include <QIcon>

class QPainterPath;

// The few line icons the shell draws itself: Qt's standard set lacks most of them and
// differs between platforms. Drawn as vectors, so they stay sharp at any scale.
enum class ToolkitIcon {
    Back,
    Home,
    Refresh,
    QrScanner,
    Person,
    Lock,
    Visibility,
    VisibilityOff,
    Logout,
};

// An invalid colour takes the palette's button text colour when drawn.
QIcon toolkitIcon(ToolkitIcon icon, const QColor& color = QColor());

// A line icon of a module's own: a path on a 24 x 24 grid, stroked 2 units wide with round
// ends, drawn sharp at any size; grey when disabled.
QIcon strokedPathIcon(const QPainterPath& path, const QColor& color = QColor());
