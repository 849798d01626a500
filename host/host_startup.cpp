/*
 * Brings the program up step by step, runs the Qt event loop and takes everything down again
 * through the reverse order of the local variables. The platform comes from the caller and must
 * outlive the call, since the theme connection refers to it.
 */
#include "host_startup.h"

#include "core/base/large_allocations.h"
#include "core/platform/font_source.h"
#include "host_platform.h"
#include "ui/main/window_placement.h"
#include "ui/toolkit/app_lifecycle.h"

#include <QApplication>
#include <QWindow>

int runHost(HostPlatform& platform, int& argc, char** argv, const HostStartup& startup)
{
    giveLargeAllocationsBack();
    platform.attachConsole();
    // Declared first so that it is left last, after the application is gone.
    const std::unique_ptr<HostPlatform::Scope> comApartment = platform.enterComApartment();
    const std::unique_ptr<QObject> application = startup.makeApplication(argc, argv);
    startup.setIdentity();
    startup.registerServices();

    // Declared after the application so that the widgets are destroyed while it still exists.
    const std::unique_ptr<QWidget> root = startup.makeRootWindow();
    if (!root || !platform.makeNativeWindow(*root)) {
        return 1;
    }
    platform.placeWindow(*root);
    platform.applyWindowTheme(*root);
    QWidget* window = root.get();
    // The window is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(&platform, &HostPlatform::themeChanged, window,
                     [&platform, window] { platform.applyWindowTheme(*window); });
    QObject::connect(&platform, &HostPlatform::systemFontsChanged, window,
                     [] { FontSource::instance().forgetFileFonts(); });
    platform.watchNativeEvents(*root);
    // windowHandle() is null until the native window exists, so this has to follow
    // makeNativeWindow.
    AppLifecycle::instance().watchWindow(root->windowHandle());
    showAfterFirstFrame(*root);

    // Quits when the last window, the root, has closed.
    QApplication::exec();
    return 0;
}
