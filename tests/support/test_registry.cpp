#include "support/test_registry.h"

#include <QCoreApplication>
#include <QTest>

std::vector<std::pair<const char*, TestRegistry::Factory>>& TestRegistry::entries()
{
    static std::vector<std::pair<const char*, Factory>> list;
    return list;
}

bool TestRegistry::add(const char* name, Factory factory)
{
    entries().emplace_back(name, std::move(factory));
    return true;
}

void prepareTestPlatform()
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
}

int runRegisteredTests(int argc, char** argv)
{
    Q_UNUSED(argc);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovra企業社-test"));
    QCoreApplication::setApplicationName(QStringLiteral("Tovra ERP tests"));
    int failures = 0;
    for (auto& [name, factory] : TestRegistry::entries()) {
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), QStringList{QString::fromLatin1(argv[0])});
    }
    return failures == 0 ? 0 : 1;
}
