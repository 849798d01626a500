/*
 * Pins the exact strings, colours and parsed values that the shared statistics formatters give, so
 * a change in rounding, limits or fallbacks shows up here. Data-driven slots come in pairs: the
 * `_data` slot fills a table and the slot of the same name runs once per row. JSON fields are kept
 * as raw bytes and parsed inside the test, which preserves the difference between a number and the
 * same number sent as text.
 */
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/stats/stats_format.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

// The display formats the statistics views and exports share, with the built-in zh-TW texts.
class StatsFormatTest : public QObject {
    Q_OBJECT
private slots:
    // Below a minute the text is bare seconds, below an hour minutes plus any seconds left over,
    // and from 3600 on hours with one decimal. Negative input counts as 0.
    void seconds_data()
    {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("text");
        // The unit has a built-in text: no raw key inside a duration.
        const QString s = QStringLiteral(u"秒");
        QTest::newRow("-5") << -5LL << "0" + s;
        QTest::newRow("lowest") << std::numeric_limits<long long>::min() << "0" + s;
        QTest::newRow("0") << 0LL << "0" + s;
        QTest::newRow("59") << 59LL << "59" + s;
        QTest::newRow("60") << 60LL << QStringLiteral("1分鐘");
        QTest::newRow("61") << 61LL << "1分鐘1" + s;
        QTest::newRow("3599") << 3599LL << "59分鐘59" + s;
        QTest::newRow("3600") << 3600LL << QStringLiteral("1.0小時");
        // 4140 / 3600 = 1.15 h goes up to 1.2, while 4139 s is 1.1497 h and stays at 1.1. A binary
        // double cannot hold 1.15 exactly, so plain floating-point rounding could miss this edge.
        QTest::newRow("4140 rounds up to 1.2") << 4140LL << QStringLiteral("1.2小時");
        QTest::newRow("4139 stays 1.1") << 4139LL << QStringLiteral("1.1小時");
        QTest::newRow("4500 halves up") << 4500LL << QStringLiteral("1.3小時");
        QTest::newRow("5400") << 5400LL << QStringLiteral("1.5小時");
        // 9223372036854775807 s is 2562047788015215.50 h: no overflow on the way.
        QTest::newRow("64-bit maximum") << std::numeric_limits<long long>::max()
                                        << QStringLiteral("2562047788015215.5小時");
    }
    void seconds()
    {
        QFETCH(long long, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatStatsSeconds(seconds), text);
    }

    // From 85 up is green, from 80 to below 85 amber, below 80 red, and a value that is no number
    // grey. 84.99 stays amber, so the value is not rounded before it is compared.
    void achievementColour_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("colour");
        QTest::newRow("85") << QByteArray("85") << "#2e7d32";
        QTest::newRow("text 85") << QByteArray(R"("85")") << "#2e7d32";
        QTest::newRow("84.99") << QByteArray("84.99") << "#f9a825";
        QTest::newRow("80") << QByteArray("80") << "#f9a825";
        QTest::newRow("79.9") << QByteArray("79.9") << "#c62828";
        QTest::newRow("null") << QByteArray("null") << "#757575";
        QTest::newRow("empty text") << QByteArray(R"("")") << "#757575";
        QTest::newRow("no number") << QByteArray(R"("abc")") << "#757575";
        // Red, not the grey of "abc". A NaN compares false with any limit, so the order of the
        // comparisons decides this result.
        QTest::newRow("not a number") << QByteArray(R"("nan")") << "#c62828";
    }
    void achievementColour()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, colour);
        QCOMPARE(statsAchievementColor(Json::parse(value.toStdString())).name(), colour);
    }

    // Text counts when the whole of it, after trimming, is a number: " 12.25 " gives 12.25 but
    // "12%" gives nothing. Booleans and arrays give nothing either, and -0.1 comes back unclamped.
    void percentValue()
    {
        QCOMPARE(statsAchievementPercentValue(Json::parse("87.5")), std::optional<double>(87.5));
        QCOMPARE(statsAchievementPercentValue(Json::parse(R"(" 12.25 ")")), std::optional<double>(12.25));
        QVERIFY(!statsAchievementPercentValue(Json::parse("null")));
        QVERIFY(!statsAchievementPercentValue(Json::parse(R"("12%")")));
        QCOMPARE(statsAchievementPercentValue(Json::parse("80")), std::optional<double>(80));
        QCOMPARE(statsAchievementPercentValue(Json::parse("-0.1")), std::optional<double>(-0.1));
        QVERIFY(!statsAchievementPercentValue(Json::parse("true")));
        QVERIFY(!statsAchievementPercentValue(Json::parse("[]")));
        QCOMPARE(statsPercent(Json::parse(R"({"a_pct":"7"})"), "a_pct"), std::optional<double>(7));
        QVERIFY(!statsPercent(Json::parse("{}"), "a_pct"));
    }

    void personName_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        const QString unrecorded = appText("stats_history_unrecorded");
        QTest::newRow("unrecorded with a name")
            << QByteArray(R"({"unrecorded":true,"operator_name":"王"})") << unrecorded;
        QTest::newRow("blank name") << QByteArray(R"({"operator_name":"   "})") << unrecorded;
        QTest::newRow("no name") << QByteArray("{}") << unrecorded;
        QTest::newRow("numeric name") << QByteArray(R"({"operator_name":123})") << "123";
        // The flag has to be a JSON true: 1 does not hide the name, which is trimmed and shown.
        QTest::newRow("trimmed") << QByteArray(R"({"unrecorded":1,"operator_name":" 陳 "})") << "陳";
    }
    void personName()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, name);
        const Json json = Json::parse(row.toStdString());
        QCOMPARE(statsPersonName(json), name);
        // The overload that takes a snapshot must agree with the one that does not.
        QCOMPARE(statsPersonName(json, AppTextSnapshot::take({QStringLiteral("stats_history_unrecorded")})), name);
    }

    // 12.0 reads as 0, not 12: the parser keeps it as a floating-point value, and such values are
    // refused even when whole. Text holding an integer is accepted.
    void integerFields_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<long long>("value");
        QTest::newRow("integer") << QByteArray(R"({"s":12})") << 12LL;
        QTest::newRow("integer text") << QByteArray(R"({"s":"12"})") << 12LL;
        QTest::newRow("12.0") << QByteArray(R"({"s":12.0})") << 0LL;
        QTest::newRow("12.5") << QByteArray(R"({"s":12.5})") << 0LL;
        QTest::newRow("null") << QByteArray(R"({"s":null})") << 0LL;
        QTest::newRow("text") << QByteArray(R"({"s":"x"})") << 0LL;
        QTest::newRow("missing") << QByteArray("{}") << 0LL;
    }
    void integerFields()
    {
        QFETCH(QByteArray, row);
        QFETCH(long long, value);
        QCOMPARE(statsInt(Json::parse(row.toStdString()), "s"), value);
    }
};

TOVRA_TEST(StatsFormatTest)
#include "stats_format_test.moc"
