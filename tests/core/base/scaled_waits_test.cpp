#include "support/await.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QCoroTimer>

#include <chrono>
#include <climits>
#include <optional>

namespace {

// Sets the tests' wait scale (unsets it when empty) while it lives, and puts back the one CI gave.
class ScopedWaitScale {
public:
    explicit ScopedWaitScale(const QByteArray& value)
        : _previous(qEnvironmentVariableIsSet(kName) ? std::optional<QByteArray>(qgetenv(kName)) : std::nullopt)
    {
        if (value.isEmpty()) {
            qunsetenv(kName);
        } else {
            qputenv(kName, value);
        }
    }
    ~ScopedWaitScale()
    {
        if (_previous) {
            qputenv(kName, *_previous);
        } else {
            qunsetenv(kName);
        }
    }
    ScopedWaitScale(const ScopedWaitScale&) = delete;
    ScopedWaitScale& operator=(const ScopedWaitScale&) = delete;

private:
    static constexpr const char* kName = "TOVRA_TEST_WAIT_SCALE";
    std::optional<QByteArray> _previous;
};

// What the waits below wait for comes this late, after limits of 100 ms as written: only a limit
// scaled by kScaledWaitsFactor lets it come in time (a timer never fires early).
constexpr int kScaledWaitsLateMs = 300;
constexpr int kScaledWaitsLimitMs = 100;
const QByteArray kScaledWaitsFactor = "40";

QCoro::Task<int> scaledWaitsLateValue()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(kScaledWaitsLateMs));
    co_return 7;
}

} // namespace

class ScaledWaitsTest : public QObject {
    Q_OBJECT

private slots:
    void theFactorIsAWholePositiveNumberOrOne_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("scaledMs");
        QTest::newRow("unset") << QByteArray() << 5000 << 5000;
        QTest::newRow("raised") << QByteArray("4") << 5000 << 20000;
        QTest::newRow("one") << QByteArray("1") << 250 << 250;
        QTest::newRow("zero") << QByteArray("0") << 5000 << 5000;
        QTest::newRow("negative") << QByteArray("-3") << 5000 << 5000;
        QTest::newRow("not a number") << QByteArray("slow") << 5000 << 5000;
        QTest::newRow("past int") << QByteArray("100000") << 60000 << INT_MAX;
    }
    void theFactorIsAWholePositiveNumberOrOne()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, limitMs);
        QFETCH(int, scaledMs);
        ScopedWaitScale scale(setting);
        QCOMPARE(scaledWaitMs(limitMs), scaledMs);
    }

    // The wait is QTest::qWaitFor as every test writes it, with its limit as written.
    void qWaitForWaitsTheScaledLimit()
    {
        bool came = false;
        // unscaled: the late event the scaled limit is measured against
        QTimer::singleShot(kScaledWaitsLateMs, [&came] { came = true; });
        {
            ScopedWaitScale unscaled("1");
            QVERIFY(!QTest::qWaitFor([&came] { return came; }, kScaledWaitsLimitMs));
        }
        ScopedWaitScale scaled(kScaledWaitsFactor);
        QVERIFY(QTest::qWaitFor([&came] { return came; }, kScaledWaitsLimitMs));
    }

    // A QTRY_ macro whose limit ran out fails this test.
    void qtryWaitsTheScaledLimit()
    {
        ScopedWaitScale scaled(kScaledWaitsFactor);
        bool came = false;
        // unscaled: the late event the scaled limit is measured against (twice)
        QTimer::singleShot(kScaledWaitsLateMs, [&came] { came = true; });
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(came, kScaledWaitsLimitMs);
        QVERIFY(clock.elapsed() >= kScaledWaitsLateMs);
        came = false;
        QTimer::singleShot(kScaledWaitsLateMs, [&came] { came = true; }); // unscaled: as above
        QTRY_COMPARE_WITH_TIMEOUT(came, true, kScaledWaitsLimitMs);
    }

    void awaitTaskWaitsTheScaledLimit()
    {
        ScopedWaitScale scaled(kScaledWaitsFactor);
        QCOMPARE(awaitTask(scaledWaitsLateValue(), kScaledWaitsLimitMs), 7);
    }
};

TOVRA_TEST(ScaledWaitsTest)
#include "scaled_waits_test.moc"
