#include "support/test_registry.h"
#include "ui/toolkit/scroll_keeper.h"
#include "ui/toolkit/wheel_focus_guard.h"

#include <QApplication>

// The entry point of the tests of UI folders. Screens are tried with the input guards the
// application window installs.
int main(int argc, char** argv)
{
    prepareTestPlatform();
    QApplication app(argc, argv);
    installWheelFocusGuard();
    installScrollKeeper();
    return runRegisteredTests(argc, argv);
}
