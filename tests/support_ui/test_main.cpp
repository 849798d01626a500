#include "support/test_registry.h"

#include <QApplication>

// The entry point of the tests of UI folders.
int main(int argc, char** argv)
{
    prepareTestPlatform();
    QApplication app(argc, argv);
    return runRegisteredTests(argc, argv);
}
