/*
 * Checks the helpers that read server stamps as Taiwan time and that tell now, today and whether
 * an expected end has come. Expected instants are written in UTC, eight hours behind Taiwan, so
 * 08:00 in a stamp is 00:00 UTC. Tests that need a fixed now hold a ScopedUtcClock while they call
 * the helpers. The zone tests repeat one reading under several PC zones and expect the same text
 * in each, so a helper that slipped into local time would fail there.
 */
#include "core/base/clock.h"
#include "core/base/taipei_time.h"
#include "support/scoped_time_zone.h"
#include "support/scoped_utc_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono;

// Server stamps, now and today on Taiwan's clock.
class TaipeiTimeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows by name: the `_data` slot must keep the name of the test it feeds.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant"); // invalid: none
        QTest::newRow("T and seconds") << "2026-03-01T08:00:30" << utc(2026, 3, 1, 0, 0, 30);
        QTest::newRow("blanks before, text after") << "  2026-03-01 08:00 Taipei" << utc(2026, 3, 1, 0, 0);
        // A date without a time gives no instant rather than midnight.
        QTest::newRow("date only") << "2026-03-01" << QDateTime();
        QTest::newRow("empty") << "  " << QDateTime();
        // Month, minute and day past their range roll over instead of failing: month 13 of 2026 is
        // January 2027, 08:60 is 09:00 (01:00 UTC), and February 30 is two days past the 28th,
        // March 2.
        QTest::newRow("month 13") << "2026-13-01 08:00" << utc(2027, 1, 1, 0, 0);
        QTest::newRow("minute 60") << "2026-03-01 08:60" << utc(2026, 3, 1, 1, 0);
        QTest::newRow("February 30") << "2026-02-30 08:00" << utc(2026, 3, 2, 0, 0);
        QTest::newRow("early hours fall on the day before") << "2026-03-01 03:00" << utc(2026, 2, 28, 19, 0);
        // Only ASCII digits count, although Unicode classes these characters as digits too.
        QTest::newRow("full-width digits") << QStringLiteral(u"２０２６-03-01 08:00") << QDateTime();
        QTest::newRow("Arabic-Indic digits") << QStringLiteral(u"٢٠٢٦-03-01 08:00") << QDateTime();
        QTest::newRow("one-digit month") << "2026-3-01 08:00" << QDateTime();
        QTest::newRow("year 0") << "0000-03-01 08:00" << QDateTime();
        QTest::newRow("fraction") << "2026-03-01 08:00:30.25" << utc(2026, 3, 1, 0, 0, 30).addMSecs(250);
        QTest::newRow("UTC stated") << "2026-03-01T08:00:30Z" << utc(2026, 3, 1, 8, 0, 30);
        // A stated offset replaces Taiwan's: 08:00 at -05:00 is 13:00 UTC, and 08:00 at +09:30 in
        // the next row is 22:30 UTC the day before.
        QTest::newRow("offset stated") << "2026-03-01 08:00-05:00" << utc(2026, 3, 1, 13, 0);
        QTest::newRow("offset without colon") << "2026-03-01 08:00:00+0930" << utc(2026, 2, 28, 22, 30);
        // The Z counts as UTC only when it is not the start of a word, so this is 08:00 in Taiwan.
        QTest::newRow("a word is no zone") << "2026-03-01 08:00Zulu" << utc(2026, 3, 1, 0, 0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const std::optional<QDateTime> parsed = parseTaipeiDateTime(text);
        // An invalid instant in the row stands for "no result", so both sides must agree before
        // the value is read.
        QCOMPARE(parsed.has_value(), instant.isValid());
        if (parsed) {
            QCOMPARE(parsed->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
            // The offset is Taiwan's even where the text stated another one. Comparing
            // milliseconds cannot show that, hence the separate check.
            QCOMPARE(parsed->offsetFromUtc(), kTaipeiUtcOffsetSeconds);
        }
    }

    // A date and time on Taiwan's clock name one instant, in every zone a PC may be set to.
    void taipeiDateTimeIgnoresThePcZone_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("read"); // the instant in UTC | as Taiwan's clock shows it
        QTest::newRow("an afternoon") << QDate(2026, 3, 1) << QTime(15, 30)
                                      << "2026-03-01 07:30:00.000 | 2026-03-01 15:30:00.000";
        QTest::newRow("early hours fall on the day before")
            << QDate(2026, 3, 1) << QTime(3, 0) << "2026-02-28 19:00:00.000 | 2026-03-01 03:00:00.000";
        // On this date 02:30 does not exist on a Los Angeles clock, so going through local time
        // would shift it.
        QTest::newRow("Los Angeles' skipped hour")
            << QDate(2026, 3, 8) << QTime(2, 30) << "2026-03-07 18:30:00.000 | 2026-03-08 02:30:00.000";
        QTest::newRow("Los Angeles' repeated hour")
            << QDate(2026, 11, 1) << QTime(1, 30) << "2026-10-31 17:30:00.000 | 2026-11-01 01:30:00.000";
        // Kiritimati is at UTC+14, so its date is already January 1 while Taiwan still has
        // December 31.
        QTest::newRow("Kiritimati already in the new year")
            << QDate(2026, 12, 31) << QTime(23, 59, 59, 999) << "2026-12-31 15:59:59.999 | 2026-12-31 23:59:59.999";
        QTest::newRow("no date") << QDate() << QTime(8, 0) << "invalid";
        QTest::newRow("no time") << QDate(2026, 3, 1) << QTime() << "invalid";
    }
    void taipeiDateTimeIgnoresThePcZone()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, read);
        const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        QCOMPARE(readInEachPcZone([&] {
                     const QDateTime at = taipeiDateTime(date, time);
                     // The first half pins the instant and the second the wall clock that the
                     // value itself carries; either could be wrong alone.
                     return at.isValid() ? at.toUTC().toString(form) + QStringLiteral(" | ") + at.toString(form)
                                         : QStringLiteral("invalid");
                 }),
                 inEachPcZone(read));
    }

    void expectedEndReached()
    {
        const QString end = QStringLiteral("2026-03-01 08:00");
        {
            // One second before 08:00 in Taiwan. The block ends this clock before the next one is
            // set.
            ScopedUtcClock clock(utc(2026, 2, 28, 23, 59, 59));
            QVERIFY(!isExpectedEndReachedTaipei(end));
        }
        {
            ScopedUtcClock clock(utc(2026, 3, 1, 0, 0));
            // The end is inclusive: it counts as reached at the very second it names.
            QVERIFY(isExpectedEndReachedTaipei(end));
            // A text that holds no time is never a reached end.
            QVERIFY(!isExpectedEndReachedTaipei(QStringLiteral("soon")));
            const QDateTime taipei = taipeiWallClockNow();
            QCOMPARE(taipei, utc(2026, 3, 1, 0, 0)); // the true instant, shown on Taiwan's clock
            // QDateTime compares by instant whatever the zone, so the time and date shown are
            // checked on their own.
            QCOMPARE(taipei.time(), QTime(8, 0));
            QCOMPARE(taipei.date(), QDate(2026, 3, 1));
        }
    }

    // Now, today and a stamp read on Taiwan's clock, in every zone a PC may be set to.
    void taiwansClockIgnoresThePcZone_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("read"); // today | now on Taiwan's clock | the stamp in UTC | seconds since
        QTest::newRow("Los Angeles springs forward") << utc(2026, 3, 8, 10, 30) << "2026-03-08 18:00:00"
                                                     << "2026-03-08 | 2026-03-08 18:30:00 | 2026-03-08 10:00:00 | 1800";
        // The stamp is 01:30 before Los Angeles falls back and now is 01:30 after it: the same
        // local reading, yet 3600 seconds apart.
        QTest::newRow("Los Angeles falls back, its 01:30 twice")
            << utc(2026, 11, 1, 9, 30) << "2026-11-01 16:30"
            << "2026-11-01 | 2026-11-01 17:30:00 | 2026-11-01 08:30:00 | 3600";
        QTest::newRow("Kiritimati already in the new year")
            << utc(2026, 12, 31, 15, 59, 59) << "2026-12-31 23:00"
            << "2026-12-31 | 2026-12-31 23:59:59 | 2026-12-31 15:00:00 | 3599";
        // 16:00 UTC is midnight in Taiwan, so today is already in 2027 though UTC is still in
        // 2026.
        QTest::newRow("Taiwan's midnight") << utc(2026, 12, 31, 16, 0) << "2026-12-31 23:59:59"
                                           << "2027-01-01 | 2027-01-01 00:00:00 | 2026-12-31 15:59:59 | 1";
    }
    void taiwansClockIgnoresThePcZone()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        QFETCH(QString, read);
        ScopedUtcClock clock(now);
        const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(readInEachPcZone([&] {
                     const std::optional<QDateTime> at = parseTaipeiDateTime(stamp);
                     return QStringList{taipeiToday().toString(Qt::ISODate), taipeiWallClockNow().toString(form),
                                        at ? at->toUTC().toString(form) : QStringLiteral("none"),
                                        at ? QString::number(at->secsTo(taipeiWallClockNow())) : QString()}
                         .join(QStringLiteral(" | "));
                 }),
                 inEachPcZone(read));
    }
};

TOVRA_TEST(TaipeiTimeTest)
#include "taipei_time_test.moc"
