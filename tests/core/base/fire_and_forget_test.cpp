/*
 * Checks that fireAndForget runs a detached task to its end and logs what escapes it, and that
 * BusyScope holds a bool flag for as long as a step of its owner runs. The delayed tasks finish
 * only while a QTRY_ macro spins the event loop, so a test's locals that they refer to stay alive
 * until then. FireAndForgetTest collects warnings through its own message handler, while
 * BusyScopeTest leaves the handler alone.
 */
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "support/test_registry.h"

#include <QTest>
#include <QCoroTimer>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace {

// Global because qInstallMessageHandler takes a plain function pointer, which cannot carry state;
// init() empties it before each test function and data row.
QStringList gWarnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg) {
        gWarnings << message;
    }
}

// Resumes on a later turn of the event loop, so the caller has long returned when it ends.
QCoro::Task<void> laterThen(std::function<void()> step)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    step();
}

// The task keeps a reference to the caller's counter across the wait, so the counter must outlive
// it.
QCoro::Task<int> laterValue(int& ran)
{
    co_await laterThen([&ran] { ++ran; });
    co_return 7;
}

} // namespace

class FireAndForgetTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        gWarnings.clear();
        _previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void cleanup() { qInstallMessageHandler(_previousHandler); }

    void runsTheTaskToItsEndAfterTheCallerReturned()
    {
        int ran = 0;
        fireAndForget(laterValue(ran));
        // Nothing has run the event loop yet, so the task is still waiting in its sleep.
        QCOMPARE(ran, 0);
        QTRY_COMPARE(ran, 1);
        QVERIFY(gWarnings.isEmpty());
    }

    void logsTheTypeOfWhatEscapesButNotItsText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("standard") << 0 << QStringLiteral("A detached task ended with std::runtime_error");
        QTest::newRow("derived class") << 1 << QStringLiteral("A detached task ended with std::invalid_argument");
        QTest::newRow("not an exception class") << 2 << QStringLiteral("A detached task ended with an unknown failure");
    }

    void logsTheTypeOfWhatEscapesButNotItsText()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        bool thrown = false;
        // The step sets the flag before it throws, which tells a step that never ran from a
        // failure that was not logged. Comparing the whole list also rules out a second warning or
        // one that carries the exception's text.
        fireAndForget(laterThen([kind, &thrown] {
            thrown = true;
            if (kind == 0) {
                throw std::runtime_error("cookie PHPSESSID=secret");
            }
            if (kind == 1) {
                throw std::invalid_argument("password hunter2");
            }
            throw 42;
        }));
        QTRY_VERIFY(thrown);
        QTRY_COMPARE(gWarnings, QStringList{expected});
    }

    void aTaskThatFailsAtOnceIsLoggedToo()
    {
        fireAndForget([]() -> QCoro::Task<void> {
            // The unreachable co_return below makes the lambda a coroutine; without it the
            // exception would leave the call before fireAndForget had a task.
            throw std::runtime_error("token abc");
            co_return;
        }());
        QCOMPARE(gWarnings, QStringList{QStringLiteral("A detached task ended with std::runtime_error")});
    }

private:
    QtMessageHandler _previousHandler = nullptr;
};

class BusyScopeTest : public QObject {
    Q_OBJECT

private slots:
    void setsTheFlagForTheScope()
    {
        QObject owner;
        bool busy = false;
        {
            BusyScope scope(&owner, busy);
            QVERIFY(busy);
        }
        QVERIFY(!busy);
    }

    void clearsTheFlagWhenAnExceptionLeavesTheScope()
    {
        QObject owner;
        bool busy = false;
        try {
            BusyScope scope(&owner, busy);
            throw std::runtime_error("request failed");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!busy);
    }

    void releaseClearsEarlyAndOnlyOnce()
    {
        QObject owner;
        bool busy = false;
        {
            BusyScope scope(&owner, busy);
            scope.release();
            QVERIFY(!busy);
            // If the destructor cleared the flag a second time, it would end the busy state of
            // that new step.
            busy = true; // a new step of the owner took the flag meanwhile
        }
        QVERIFY(busy);
    }

    void keepLeavesTheFlagSet()
    {
        QObject owner;
        bool busy = false;
        {
            BusyScope scope(&owner, busy);
            scope.keep();
        }
        QVERIFY(busy);
    }

    void leavesTheFlagOfADestroyedOwnerAlone()
    {
        auto* owner = new QObject;
        bool busy = false;
        {
            BusyScope scope(owner, busy);
            // The flag is a local here, so it can still be read after the owner is gone.
            delete owner;
        }
        QVERIFY(busy);
    }

    void clearsTheFlagAcrossAnAwaitInADetachedTask()
    {
        QTest::ignoreMessage(QtWarningMsg, "A detached task ended with std::runtime_error");
        QObject owner;
        bool busy = false;
        bool ended = false;
        // Passed as parameters, not captures: the closure dies at the end of this statement, while
        // the coroutine frame keeps its parameters across the wait.
        fireAndForget([](QObject* owner, bool& busy, bool& ended) -> QCoro::Task<void> {
            BusyScope scope(owner, busy);
            co_await laterThen([] { throw std::runtime_error("no connection"); });
            ended = true;
        }(&owner, busy, ended));
        QVERIFY(busy);
        QTRY_VERIFY(!busy);
        QVERIFY(!ended);
    }
};

TOVRA_TEST(FireAndForgetTest)
TOVRA_TEST(BusyScopeTest)

#include "fire_and_forget_test.moc"
