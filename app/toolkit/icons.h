#pragma once

#include <QColor>
#include <QIcon>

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
