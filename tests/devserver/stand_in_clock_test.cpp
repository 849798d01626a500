#include "core/machine_fault/machine_fault_api.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "support/await.h"
#include "support/scoped_time_zone.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <map>
#include <utility>

namespace {

QDateTime taipeiNow()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Taipei"));
}

// A stand-in stamp "YYYY-MM-DD HH:MM:SS" read as Taipei's wall clock.
QDateTime taipeiStamp(const QString& text)
{
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    at.setTimeZone(QTimeZone("Asia/Taipei"));
    return at;
}

} // namespace

// The stand-in keeps the factory's clock: what it stamps now reads as Taipei's time now, and a
// "today" range of Taipei's calendar holds it, whatever zone the stand-in runs in.
class StandInClockTest : public QObject {
    Q_OBJECT
private slots:
    void stampsAndRangesAreTaipeisInEveryZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("sixteen hours behind") << QByteArray("America/Los_Angeles");
        QTest::newRow("six hours ahead") << QByteArray("Pacific/Kiritimati");
    }

    void stampsAndRangesAreTaipeisInEveryZone()
    {
        QFETCH(QByteArray, zone);
        ScopedTimeZone inZone(zone.constData());
        StandIn standIn;

        // A fault reported now is stamped now, and today's range counts it.
        const MachineFaultApi technician = signedInApi<MachineFaultApi>("T001", "tech123");
        awaitTask(technician.start(QString(), 0, QStringLiteral("MILL_06"), QString(), 0, QStringLiteral("idle")));
        const std::vector<MachineFaultRecord> active =
            awaitTask(technician.list(QStringLiteral("MILL_06"), QStringLiteral("active")));
        QCOMPARE(active.size(), std::size_t(1));
        const QDateTime started = taipeiStamp(active.front().faultStartedAt.value_or(QString()));
        QVERIFY2(std::abs(started.secsTo(taipeiNow())) < 120, qPrintable(started.toString(Qt::ISODate)));
        const QString today = taipeiNow().date().toString(Qt::ISODate);
        const MachineFaultTimeSummary ofToday =
            awaitTask(technician.timeSummary(today, today, QStringLiteral("MILL_06"), QStringLiteral("custom")));
        QCOMPARE(ofToday.faultCount, 1LL);

        // The seeded pauses began so long before the stand-in started (the newest, LATHE_07's,
        // 40 minutes).
        const ProductionApi production = signedInApi<ProductionApi>("T001", "tech123");
        const std::vector<Json> open = jsonObjectList(
            awaitTask(production.abnormalHistory({{QStringLiteral("status"), QStringLiteral("open")}})), "items");
        QVERIFY(!open.empty());
        const QDateTime newest = taipeiStamp(jsonText(open.front(), "paused_at"));
        QVERIFY2(std::abs(newest.secsTo(taipeiNow()) - 40 * 60) < 120, qPrintable(newest.toString(Qt::ISODate)));
    }

    // The seed is one story placed from the instant the stand-in starts: started at any hour,
    // each of its times lies as long before now as at noon. (Before 01:00 today's NG records are
    // kept on today, after midnight.)
    void theSeedTellsOneStoryAtAnyHour_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        for (const auto& [hour, minute] : {std::pair{1, 0}, {4, 0}, {8, 29}, {18, 0}, {23, 55}}) {
            QTest::addRow("%02d:%02d", hour, minute) << hour << minute;
        }
    }

    void theSeedTellsOneStoryAtAnyHour()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        const long long noon = taipeiTodayAt(12, 0);
        const long long startsAt = taipeiTodayAt(hour, minute);
        const std::map<std::string, long long> atNoon = timesBefore(devserver::DevServer(noon).state(), noon);
        const std::map<std::string, long long> atHour = timesBefore(devserver::DevServer(startsAt).state(), startsAt);
        QVERIFY(atNoon.size() > 100);
        QStringList moved;
        for (const auto& [where, before] : atNoon) {
            const auto other = atHour.find(where);
            if (other == atHour.end() || other->second != before) {
                moved << QString::fromStdString(where)
                        + QStringLiteral(": %1 s before noon's start, %2 s before this one")
                              .arg(before)
                              .arg(other == atHour.end() ? -1 : other->second);
            }
        }
        QCOMPARE(atHour.size(), atNoon.size());
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
    }
};

TOVRA_TEST(StandInClockTest)
#include "stand_in_clock_test.moc"
