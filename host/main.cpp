/*
 * Creates the platform for this system, fills in the start-up parts as callbacks and hands both to
 * runHost, whose result is the exit code.
 */
#include "host_platform.h"
#include "host_startup.h"
#include "ui/main/platform_services.h"
#include "ui/main/tovra_app.h"
#include "ui/production/navigator_reminder_screen.h"
#include "window_icon.h"

#include <QApplication>

#include <memory>

// The callbacks are merely stored here and run inside runHost, so the icon is set once the
// application object exists. The platform is destroyed after runHost has returned, when the
// application is already gone.
int main(int argc, char** argv)
{
    const std::unique_ptr<HostPlatform> platform = createHostPlatform();
    HostStartup startup;
    // Qt takes the arguments it knows; the client reads none.
    startup.makeApplication = [](int& count, char** arguments) -> std::unique_ptr<QObject> {
        return std::make_unique<QApplication>(count, arguments);
    };
    startup.setIdentity = [] {
        setTovraApplicationIdentity();
        applyTovraWindowIcon();
    };
    startup.registerServices = [] {
        registerPlatformServices();
        OverdueReminderScreen::install(std::make_unique<NavigatorReminderScreen>());
    };
    startup.makeRootWindow = [] { return std::make_unique<TovraApp>(); };
    return runHost(*platform, argc, argv, startup);
}
