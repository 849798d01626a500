#include "support/test_registry.h"

#include "core/net/requests_in_flight.h"
#include "support/scaled_waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <exception>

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
    // CTest runs any two test processes side by side: each keeps what Qt and the client store
    // between runs (settings, data, state) in folders of its own, removed as it ends, and
    // reaches no keyring, so that the secure store keeps its secrets in this process's memory.
    static QTemporaryDir own(QDir::temp().filePath(QStringLiteral("tovra-test-XXXXXX")));
    if (own.isValid()) {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const QString folder = own.filePath(QString::fromLatin1(variable).toLower());
            QDir().mkpath(folder);
            qputenv(variable, QFile::encodeName(folder));
        }
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

namespace {

// Counts the events the main thread delivers: a pass that delivers none found nothing pending.
class DeliveredEvents : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        return false;
    }
};

// What a class's tests started and left pending (a request whose server is gone, a zero-delay
// pause, a worker's result and the queued call that hands it over, a deferred delete) runs to its
// end before the next class and before the process ends: the coroutines waiting for it then find
// their objects gone and finish, instead of outliving the process as leaks. One pass can start
// the next (a reply parsed on the pool, whose result comes back as a queued call), so passes go
// on until the pool is idle, no request runs and three passes in a row delivered nothing.
void finishPendingWork()
{
    // A request to a server a test has closed fails within moments, but on a loaded machine
    // the process could otherwise end first.
    if (!QTest::qWaitFor([] { return requestsInFlight() == 0; }, 10000)) {
        std::fprintf(stderr, "%d request(s) still running after the test class\n", requestsInFlight());
    }
    DeliveredEvents delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    // A timer left repeating never falls quiet: the drain ends at this limit all the same.
    const QDeadlineTimer limit(scaledWaitMs(10000));
    constexpr int kQuietPasses = 3;
    constexpr int kPassMs = 20;
    int quietPasses = 0;
    while (quietPasses < kQuietPasses && !limit.hasExpired()) {
        // unscaled: one pass of the drain, whose whole limit above scales
        const bool poolIdle = QThreadPool::globalInstance()->waitForDone(kPassMs);
        delivered.count = 0;
        QTest::qWait(kPassMs);
        const bool quiet = poolIdle && delivered.count == 0 && requestsInFlight() == 0;
        quietPasses = quiet ? quietPasses + 1 : 0;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
    if (quietPasses < kQuietPasses) {
        std::fprintf(stderr, "events still coming %d ms after the test class\n", scaledWaitMs(10000));
    }
}

} // namespace

int runRegisteredTests(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovra企業社-test"));
    QCoreApplication::setApplicationName(QStringLiteral("Tovra ERP tests"));
    // QTest ends a test function after 5 minutes, a guard against a hang: it scales with the other
    // limits, as a long function (twenty rounds of a shift) takes that long on a busy machine.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(static_cast<long long>(scaledWaitMs(300000))));
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // The test library names an exception a test function let out only as "unhandled", then
    // rethrows it: its text is written before the process ends.
    std::set_terminate([] {
        if (const std::exception_ptr escaped = std::current_exception()) {
            try {
                std::rethrow_exception(escaped);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "Uncaught exception: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "Uncaught exception of an unknown type\n");
            }
        }
        std::abort();
    });
    // A crash ends the process at once: QTest's own handler attaches a debugger and can go on
    // meeting the same fault until the suite's time limit, which turns a failure into a hang. The
    // sanitized build prints the crash's stack itself.
    if (!arguments.contains(QStringLiteral("-nocrashhandler"))) {
        arguments << QStringLiteral("-nocrashhandler");
    }
    // A first argument that is no option names the one class to run; the rest goes to QTest.
    QString onlyClass;
    if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
        onlyClass = arguments.takeAt(1);
    }
    // TOVRA_TEST_SHARD=i/n runs the i-th of every n classes, in their order, in one process.
    const QStringList shard = qEnvironmentVariable("TOVRA_TEST_SHARD").split(QLatin1Char('/'));
    const int shardCount = shard.size() == 2 ? qMax(1, shard[1].toInt()) : 1;
    const int shardIndex = shard.size() == 2 ? shard[0].toInt() - 1 : 0;
    int failures = 0;
    bool found = false;
    int index = -1;
    for (auto& [name, factory] : TestRegistry::entries()) {
        ++index;
        if (!onlyClass.isEmpty() && onlyClass != QLatin1String(name)) {
            continue;
        }
        if (onlyClass.isEmpty() && index % shardCount != shardIndex) {
            continue;
        }
        found = true;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), arguments);
        test.reset();
        finishPendingWork();
    }
    if (!onlyClass.isEmpty() && !found) {
        std::fprintf(stderr, "No test class %s here; the classes are:\n", qPrintable(onlyClass));
        for (const auto& entry : TestRegistry::entries()) {
            std::fprintf(stderr, "  %s\n", entry.first);
        }
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
