#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

class HostPlatform;

// The parts of the program the start-up puts together, in the order it uses them.
struct HostStartup {
    // The QApplication; destroyed before the COM apartment is left.
    std::function<std::unique_ptr<QObject>(int& argc, char** argv)> makeApplication;
    std::function<void()> setIdentity;
    // The real platform services, installed before the root window exists.
    std::function<void()> registerServices;
    // None when the root window cannot be made.
    std::function<std::unique_ptr<QWidget>()> makeRootWindow;
};

// Console, COM apartment, application, identity, services, root window, its native window,
// placement, title-bar theme, native messages, shown after its first frame, the event loop.
// 0 after the window closed; 1 before the loop when the root window or its native window
// cannot be made. Fonts installed while running serve the next label.
int runHost(HostPlatform& platform, int& argc, char** argv, const HostStartup& startup);
