/*
 * Checks how a job's creation time is read from JSON, how its age in days tints the card, and
 * which process and status values count as completed. The age tests replace the current date
 * through ScopedToday, so their results do not depend on the day they run. jobAgeCardColor takes
 * the raw JSON value and has to cope with the same unreadable forms that parseJobCreatedAt
 * rejects. The completion test alone needs a server, because some of its matches are against
 * translated texts held in AppText.
 */
#include "core/base/taipei_time.h"
#include "core/jobs/job_age.h"
#include "core/jobs/job_completion.h"
#include "core/jobs/job_created_at.h"
#include "core/l10n/app_text.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/scoped_today.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

Json parsed(const char* json)
{
    return Json::parse(json);
}

// Green and blue on the 0-255 scale; red and alpha must stay full.
double greenBlue(const QColor& color)
{
    // Scaling the floating-point channel keeps fractions such as 248.8, which the integer green()
    // would lose. Blue is compared with green separately in the tint test.
    return color.greenF() * 255.0;
}

} // namespace

class JobAgeTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole class, unlike a per-row init. The completion test therefore clears
    // the texts again itself.
    void initTestCase() { AppText::clear(); }

    void readsTheForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        // A default-constructed QDateTime is invalid, which the test reads as "no value expected".
        const QDateTime none;
        const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return taipeiDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
        };
        // Expected values may be given in UTC although results carry the Taipei offset, because
        // QDateTime equality compares the instant and not the zone.
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("slashes") << QByteArray(R"("2026/03/01 08:30")") << local(2026, 3, 1, 8, 30);
        QTest::newRow("dashes with seconds") << QByteArray(R"("2026-10-20 08:30:00")") << local(2026, 10, 20, 8, 30);
        QTest::newRow("date only") << QByteArray(R"("2026-03-01")") << local(2026, 3, 1);
        QTest::newRow("blanks around") << QByteArray(R"("  2026-03-01T08:30  ")") << local(2026, 3, 1, 8, 30);
        QTest::newRow("basic form") << QByteArray(R"("20260301")") << local(2026, 3, 1);
        QTest::newRow("basic with zone is UTC") << QByteArray(R"("20260301T0830Z")") << utc(2026, 3, 1, 8, 30);
        // 01:00 at +08:00 is 17:00 UTC on the day before, here 28 February.
        QTest::newRow("offset to UTC") << QByteArray(R"("2026-03-01T01:00+08:00")") << utc(2026, 2, 28, 17, 0);
        // A negative offset is added to reach UTC: 08:00 plus 1:30 is 09:30.
        QTest::newRow("offset without colon") << QByteArray(R"("2026-03-01 08:00 -0130")") << utc(2026, 3, 1, 9, 30);
        // Digits beyond milliseconds are accepted but dropped, so .1234567 becomes 123 ms.
        QTest::newRow("fraction") << QByteArray(R"("2026-03-01T08:30:15.1234567")")
                                  << local(2026, 3, 1, 8, 30, 15, 123);
        QTest::newRow("hours only") << QByteArray(R"("2026-03-01T08")") << local(2026, 3, 1, 8);
        QTest::newRow("six-digit year") << QByteArray(R"("+020260-03-01")") << local(20260, 3, 1);
        // An unquoted JSON number is read by its digits, as the basic date form, and not as a
        // count of seconds.
        QTest::newRow("number") << QByteArray("20260301") << local(2026, 3, 1);
        QTest::newRow("one-digit month and day") << QByteArray(R"("2026/3/1")") << none;
        QTest::newRow("empty") << QByteArray(R"("")") << none;
        QTest::newRow("blank") << QByteArray(R"("   ")") << none;
        QTest::newRow("null") << QByteArray("null") << none;
        QTest::newRow("words") << QByteArray(R"("yesterday")") << none;
        QTest::newRow("trailing text") << QByteArray(R"("2026-03-01 08:30 x")") << none;
        QTest::newRow("dot without digits") << QByteArray(R"("2026-03-01 08:30:15.")") << none;
        // The whole text must match. Reading 08:30 and ignoring the last digit would be wrong
        // here.
        QTest::newRow("three-digit minutes") << QByteArray(R"("2026-03-01 08:301")") << none;
        QTest::newRow("Arabic-Indic digits") << QByteArray(R"("٢٠٢٦-03-01")") << none;
        // Dates and times that do not exist are none rather than rolled over.
        QTest::newRow("month 13") << QByteArray(R"("2026-13-01")") << none;
        QTest::newRow("30 February") << QByteArray(R"("2026-02-30")") << none;
        QTest::newRow("29 February of a common year") << QByteArray(R"("2026-02-29")") << none;
        // Counterpart of the row above: 2028 is divisible by 4, so the date exists and must not be
        // rejected.
        QTest::newRow("29 February of a leap year") << QByteArray(R"("2028-02-29")") << local(2028, 2, 29);
        QTest::newRow("day 0") << QByteArray(R"("2026-03-00")") << none;
        QTest::newRow("hour 25") << QByteArray(R"("2026-03-01 25:00")") << none;
        QTest::newRow("minute 60") << QByteArray(R"("2026-03-01 08:60")") << none;
        QTest::newRow("offset hour 24") << QByteArray(R"("2026-03-01 08:00+24:00")") << none;
    }
    void readsTheForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> result = parseJobCreatedAt(Json::parse(json.toStdString()));
        // Checked first, so that a row expecting none fails on an unexpected value and the value
        // is only dereferenced when present.
        QCOMPARE(result.has_value(), expected.isValid());
        if (result) {
            QCOMPARE(*result, expected);
            // The equality above would also hold for a result left in UTC or in the offset of the
            // input, so the conversion to Taipei time needs its own check.
            QCOMPARE(result->offsetFromUtc(), kTaipeiUtcOffsetSeconds);
        }
    }

    void calendarDaysCountDatesNotHours_data()
    {
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<qlonglong>("days");
        // Only the dates matter: 23:59 on the 3rd counts as one day on the 4th, even if just
        // minutes have passed.
        QTest::newRow("late yesterday") << QDateTime(QDate(2026, 3, 3), QTime(23, 59)) << 1LL;
        QTest::newRow("early today") << QDateTime(QDate(2026, 3, 4), QTime(0, 1)) << 0LL;
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 3, 5), QTime(8, 0)) << -1LL;
        QTest::newRow("last year") << QDateTime(QDate(2025, 3, 4), QTime(8, 0)) << 365LL;
        // A UTC value counts by its own date.
        QTest::newRow("UTC late on the 3rd") << QDateTime(QDate(2026, 3, 3), QTime(23, 30), Qt::UTC) << 1LL;
    }
    void calendarDaysCountDatesNotHours()
    {
        QFETCH(QDateTime, created);
        QFETCH(qlonglong, days);
        ScopedToday today(QDate(2026, 3, 4));
        // The last row tells the two readings apart: 23:30 UTC on the 3rd is 07:30 on the 4th in
        // Taipei, which would give 0 days instead of 1 if the value were converted first.
        QCOMPARE(jobAgeCalendarDays(created), days);
    }

    // The expected values fall by 6.2 a day up to day 5 (255 - 5 * 6.2 = 224), then by 4 a day up
    // to day 15 (224 - 10 * 4 = 184), and stay at 184 from there. A creation date in the future
    // gives 255, the same as day 0.
    void tintGrowsWithTheAge_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("greenBlue");
        // Must stay the same date as the creation text in the test below, since the rows derive
        // "today" from it.
        const QDate created(2026, 3, 1);
        QTest::newRow("same day") << created << 255.0;
        QTest::newRow("day 1") << created.addDays(1) << 248.8;
        QTest::newRow("day 2") << created.addDays(2) << 242.6;
        QTest::newRow("day 3, 4 March") << QDate(2026, 3, 4) << 236.4;
        QTest::newRow("day 4") << created.addDays(4) << 230.2;
        QTest::newRow("day 5") << created.addDays(5) << 224.0;
        QTest::newRow("day 6") << created.addDays(6) << 220.0;
        QTest::newRow("day 7") << created.addDays(7) << 216.0;
        QTest::newRow("day 15") << created.addDays(15) << 184.0;
        QTest::newRow("20 March") << QDate(2026, 3, 20) << 184.0;
        QTest::newRow("a year on") << created.addDays(365) << 184.0;
        QTest::newRow("the day before") << created.addDays(-1) << 255.0;
    }
    void tintGrowsWithTheAge()
    {
        QFETCH(QDate, today);
        QFETCH(double, greenBlue);
        ScopedToday scoped(today);
        const QColor color = jobAgeCardColor(parsed(R"("2026/03/01 08:30")"), false);
        QCOMPARE(color.alphaF(), 1.0f);
        QCOMPARE(color.redF(), 1.0f);
        // The leading :: reaches the helper function, which the fetched variable of the same name
        // hides. The tolerance covers QColor's 16-bit channels, whose steps are about 0.004 on
        // this scale.
        QVERIFY2(qAbs(::greenBlue(color) - greenBlue) < 0.01, qPrintable(QString::number(::greenBlue(color))));
        QCOMPARE(color.blueF(), color.greenF());
        // 20 March is day 19, past the point where the tint stops, and 184 is b8 in hexadecimal.
        if (today == QDate(2026, 3, 20)) {
            QCOMPARE(color.name(), QStringLiteral("#ffb8b8"));
        }
    }

    void whiteWhenUnreadableOrCompleted_data()
    {
        QTest::addColumn<QByteArray>("createdAt");
        QTest::addColumn<bool>("completed");
        // On 20 March this date would give the deepest tint, so white can only come from the
        // completed flag.
        QTest::newRow("completed") << QByteArray(R"("2026/03/01 08:30")") << true;
        QTest::newRow("one-digit month") << QByteArray(R"("2026/3/1")") << false;
        QTest::newRow("empty") << QByteArray(R"("")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("tomorrow") << QByteArray(R"("2026-03-21")") << false;
        QTest::newRow("30 February") << QByteArray(R"("2026-02-30")") << false;
    }
    void whiteWhenUnreadableOrCompleted()
    {
        QFETCH(QByteArray, createdAt);
        QFETCH(bool, completed);
        ScopedToday today(QDate(2026, 3, 20));
        QCOMPARE(jobAgeCardColor(Json::parse(createdAt.toStdString()), completed), QColor(Qt::white));
    }

    // FORCE_CLOSED is matched in either field after trimming blanks, but with exact case. 已完成 and
    // 完成 count as a status although the loaded completed text is 完工, so they do not depend on the
    // translations.
    void completionTest_data()
    {
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("completed");
        QTest::newRow("force-closed process") << QByteArray(R"(" FORCE_CLOSED ")") << QByteArray(R"("生產中")") << true;
        QTest::newRow("force-closed status") << QByteArray("null") << QByteArray(R"("FORCE_CLOSED")") << true;
        QTest::newRow("status 已完成") << QByteArray(R"("包裝")") << QByteArray(R"("已完成")") << true;
        QTest::newRow("status 完成") << QByteArray(R"("包裝")") << QByteArray(R"("完成")") << true;
        QTest::newRow("status in the force-closed text")
            << QByteArray(R"("")") << QByteArray(R"("已強制結案")") << true;
        QTest::newRow("process in the force-closed text")
            << QByteArray(R"("已強制結案")") << QByteArray("null") << true;
        QTest::newRow("status in the completed text") << QByteArray(R"("")") << QByteArray(R"("完工")") << true;
        QTest::newRow("in progress") << QByteArray(R"("攻牙")") << QByteArray(R"("生產中")") << false;
        QTest::newRow("nothing") << QByteArray("null") << QByteArray("null") << false;
        QTest::newRow("lower case") << QByteArray(R"("force_closed")") << QByteArray("null") << false;
    }
    void completionTest()
    {
        QFETCH(QByteArray, process);
        QFETCH(QByteArray, status);
        QFETCH(bool, completed);
        FakeServer server;
        // Built from the running server's address and declared after it, so it is destroyed before
        // the server is.
        ScopedServerUrl url(server.baseUrl());
        server.on(
            "", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(
                R"({"status":"ok","translations":{"force_closed_status":"已強制結案","status_completed":"完工"}})"));
        // Without this, texts loaded by the previous row would still be there and could hide a
        // failed load.
        AppText::clear();
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {QStringLiteral("force_closed_status"), QStringLiteral("status_completed")})));
        QCOMPARE(jobStatusLooksCompleted(Json::parse(process.toStdString()), Json::parse(status.toStdString())),
                 completed);
    }
};

TOVRA_TEST(JobAgeTest)
#include "job_age_test.moc"
