/*
 * Implements the window steps with Qt's own means and supplies the platform factory for systems
 * other than Windows.
 */
#include "qt_host_platform.h"

#include "ui/main/window_placement.h"

#include <QWidget>
#include <QWindow>

bool QtHostPlatform::makeNativeWindow(QWidget& window)
{
    // winId() makes Qt create the native window, so it must come before windowHandle() is asked.
    return window.winId() != 0 && window.windowHandle() != nullptr;
}

void QtHostPlatform::placeWindow(QWidget& window)
{
    placeMainWindow(window);
}

#ifndef Q_OS_WIN
std::unique_ptr<HostPlatform> createHostPlatform()
{
    return std::make_unique<QtHostPlatform>();
}
#endif
