/*
 * Exercises how small values become text for the user: work durations, recorded people's names and
 * the time of the last successful API call. Two of the checks are table-driven: a _data slot fills
 * rows, and the slot of the same name fetches them by column name and runs once per row. The API
 * timing check works on state that outlives a single call: it installs a fixed clock, logs calls
 * with chosen statuses and reads back lastApiSuccessAt, so its steps depend on their order.
 */
#include "core/base/clock.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/net/api_debug.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono;

class SmallHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row.
    void init() { AppText::clear(); }

    void workDuration_data()
    {
        // Because -1 stands for an absent value, the negative row has to use -5. That row also
        // shows that seconds which are present win over the 10 minutes even when they are below
        // zero.
        QTest::addColumn<qlonglong>("seconds"); // -1: none
        QTest::addColumn<qlonglong>("minutes"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << -1LL << -1LL << QStringLiteral("0分鐘");
        QTest::newRow("59 s") << 59LL << -1LL << QStringLiteral("0分鐘");
        QTest::newRow("90 s") << 90LL << -1LL << QStringLiteral("1分鐘");
        QTest::newRow("3600 s") << 3600LL << -1LL << QStringLiteral("1小時");
        QTest::newRow("3660 s") << 3660LL << -1LL << QStringLiteral("1小時 1分鐘");
        QTest::newRow("90 min") << -1LL << 90LL << QStringLiteral("1小時 30分鐘");
        QTest::newRow("negative") << -5LL << 10LL << QStringLiteral("0分鐘");
        QTest::newRow("seconds win") << 120LL << 600LL << QStringLiteral("2分鐘");
        // 27 hours take 97200 s; the other 2800 s are 46 min 40 s, and the odd seconds are
        // dropped, not rounded. Hours run past 24 without turning into days.
        QTest::newRow("long") << 100000LL << -1LL << QStringLiteral("27小時 46分鐘");
        // 2^63 minutes read as the largest integer; the seconds saturate instead of wrapping.
        QTest::newRow("largest minutes") << -1LL << 9223372036854775807LL
                                         << QStringLiteral("2562047788015215小時 30分鐘");
    }
    void workDuration()
    {
        QFETCH(qlonglong, seconds);
        QFETCH(qlonglong, minutes);
        QFETCH(QString, text);
        const auto s = seconds == -1 ? std::nullopt : std::optional<long long>(seconds);
        const auto m = minutes == -1 ? std::nullopt : std::optional<long long>(minutes);
        QCOMPARE(formatWorkDuration(s, m), text);
    }

    void recordedName()
    {
        // The expected side also goes through appText, so this holds whatever the wording of the
        // text is.
        QCOMPARE(recordedPersonName(std::nullopt), appText("stats_history_unrecorded"));
        QCOMPARE(recordedPersonName(QStringLiteral("   ")), appText("stats_history_unrecorded"));
        QCOMPARE(recordedPersonName(QStringLiteral("  王小明 ")), QStringLiteral("王小明"));
    }

    void apiTimingRecordsOnly2xx()
    {
        // This instant is 08:13:20.123456 UTC, which gives 16:13:20 at UTC+8 below.
        const auto at = system_clock::time_point(microseconds(1765700000123456LL));
        Clock::install(std::make_unique<FixedClock>(at));
        logApiTiming(QStringLiteral("setup_api list"), 200);
        QVERIFY(lastApiSuccessAt());
        QCOMPARE(lastApiSuccessAt()->microsecond, 123456);
        // Taiwan's clock, as the server's times, whatever the PC's zone.
        QCOMPARE(readInEachPcZone([] { return lastApiSuccessAt()->toText(); }),
                 inEachPcZone(QStringLiteral("2025-12-14 16:13:20.123456")));

        // The clock moves on so that a status wrongly counted as success would show. 199 and 300
        // sit just outside 2xx and leave the first time standing; 299, the last one inside, moves
        // it by 5000 ms.
        Clock::install(std::make_unique<FixedClock>(at + seconds(5)));
        logApiTiming(QStringLiteral("x"), 199);
        logApiTiming(QStringLiteral("x"), 300);
        QCOMPARE(lastApiSuccessAt()->taipei, QDateTime::fromMSecsSinceEpoch(1765700000123LL));
        logApiTiming(QStringLiteral("x"), 299);
        QCOMPARE(lastApiSuccessAt()->taipei, QDateTime::fromMSecsSinceEpoch(1765700005123LL));
        // Held on Taiwan's clock, not only at the right instant.
        QCOMPARE(lastApiSuccessAt()->taipei.offsetFromUtc(), kTaipeiUtcOffsetSeconds);
        Clock::install(nullptr);
    }

    void apiSuccessTextKeepsMicrosecondsOnlyWhenThereAreAny_data()
    {
        QTest::addColumn<int>("microsecond");
        QTest::addColumn<QString>("ending");
        QTest::newRow("whole millisecond") << 123000 << QStringLiteral(":03.123");
        QTest::newRow("microseconds") << 123456 << QStringLiteral(":03.123456");
        QTest::newRow("one microsecond") << 1 << QStringLiteral(":03.000001");
        QTest::newRow("zero") << 0 << QStringLiteral(":03.000");
    }
    void apiSuccessTextKeepsMicrosecondsOnlyWhenThereAreAny()
    {
        QFETCH(int, microsecond);
        QFETCH(QString, ending);
        // The field counts from the whole second, so it overlaps the milliseconds in QTime: 123456
        // puts 123 ms there and still keeps all 123456 here.
        const ApiSuccessTime time{QDateTime(QDate(2026, 12, 14), QTime(8, 20, 3, microsecond / 1000)), microsecond};
        QCOMPARE(time.toText(), QStringLiteral("2026-12-14 08:20") + ending);
    }
};

TOVRA_TEST(SmallHelpersTest)
#include "small_helpers_test.moc"
