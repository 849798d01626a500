#include "support/test_registry.h"

#include <QGuiApplication>

// The entry point of the tests of core folders: no widgets.
int main(int argc, char** argv)
{
    prepareTestPlatform();
    QGuiApplication app(argc, argv);
    return runRegisteredTests(argc, argv);
}
