// After each class the test runner runs what its tests left pending until the pool is idle, so
// that the coroutines waiting for it finish before the process ends instead of leaking. A child
// process runs a class that leaves work behind; the work says so on its output when it ends.
#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* kDrainFixtureClass = "EndOfClassDrainFixture";

void drainReport(const QString& what)
{
    std::printf("left behind, ended: %s\n", qPrintable(what));
    std::fflush(stdout);
}

// Two rounds on the pool, each handed back by a queued call and each outlasting the quiet
// passes that end the drain when nothing runs on the pool.
QCoro::Task<void> drainTwoWorkerRounds(QString what)
{
    for (int round = 0; round < 2; ++round) {
        co_await onWorker([] { QThread::msleep(200); });
    }
    drainReport(what);
}

// Started when the fixture runs its test; ends only if something runs the event loop after it.
void leaveWorkBehind(const QString& kind)
{
    if (kind == QLatin1String("a zero-delay pause")) {
        QTimer::singleShot(0, [kind] { drainReport(kind); });
    } else if (kind == QLatin1String("work on the pool handed back twice")) {
        fireAndForget(drainTwoWorkerRounds(kind));
    }
}

const QStringList& drainKinds()
{
    // A deferred delete is no case: QTest runs those after each test function itself.
    static const QStringList kinds{QStringLiteral("a zero-delay pause"),
                                   QStringLiteral("work on the pool handed back twice")};
    return kinds;
}

} // namespace

// Run only by the test below, in a process of its own: it is registered without TOVRA_TEST, so
// CTest does not run it alone.
class EndOfClassDrainFixture : public QObject {
    Q_OBJECT
private slots:
    void leavesWorkBehind_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : drainKinds()) {
            QTest::newRow(qPrintable(kind)) << kind;
        }
    }
    void leavesWorkBehind()
    {
        QFETCH(QString, kind);
        leaveWorkBehind(kind);
    }
};

static const bool endOfClassDrainFixtureRegistered =
    TestRegistry::add(kDrainFixtureClass, [] { return std::unique_ptr<QObject>(new EndOfClassDrainFixture); });

class EndOfClassDrainTest : public QObject {
    Q_OBJECT
private slots:
    void whatAClassLeftEndsBeforeTheProcess_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : drainKinds()) {
            QTest::newRow(qPrintable(kind)) << kind;
        }
    }
    void whatAClassLeftEndsBeforeTheProcess()
    {
        QFETCH(QString, kind);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kDrainFixtureClass), QStringLiteral("leavesWorkBehind:") + kind});
        QVERIFY(child.waitForStarted(scaledWaitMs(30000)));
        QVERIFY(QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 60000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("left behind, ended: ") + kind), qPrintable(output));
    }
};

TOVRA_TEST(EndOfClassDrainTest)
#include "end_of_class_drain_test.moc"
