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

#define TOVRA_TEST(ClassName)                                                                   \
    static const bool ClassName##_registered = TestRegistry::add(#ClassName, [] {              \
        return std::unique_ptr<QObject>(new ClassName);                                          \
    });

// Before the application object exists: the offscreen platform unless one is chosen.
void prepareTestPlatform();
// Runs every registered class under the running application; the exit code of main.
int runRegisteredTests(int argc, char** argv);
