#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Several QTest classes share one executable per folder; each registers itself here.
struct TestRegistry {
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static std::vector<std::pair<const char*, Factory>>& entries();
    static bool add(const char* name, Factory factory);
};

#define TOVRA_TEST(ClassName)                                                                                          \
    static const bool ClassName##_registered =                                                                         \
        TestRegistry::add(#ClassName, [] { return std::unique_ptr<QObject>(new ClassName); });

// Before the application object exists: the offscreen platform unless one is chosen, and
// folders and a secure store of the process's own.
void prepareTestPlatform();
// Runs the registered classes under the running application and returns the exit code of
// main. `test_x SomeClassTest [QTest arguments]` runs that class alone; without a class name
// every class runs with the arguments given.
int runRegisteredTests(int argc, char** argv);
