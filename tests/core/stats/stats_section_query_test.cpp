/*
 * Checks the two ends of a statistics request: the ordered parameters built from a section's
 * state, and the paging state worked out from the reply. The query rows fill a StatsSectionQuery,
 * pass a fixed current day and compare the flattened parameter list. The pager rows parse a reply
 * and compare the page numbers and the flags for going back and forward.
 */
#include "core/stats/stats_pager.h"
#include "core/stats/stats_section_query.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

namespace {

// Flattens the items in their given order and without percent-encoding, so one comparison covers
// keys, values and order.
QString joined(const QueryItems& items)
{
    QStringList parts;
    for (const auto& [key, value] : items) {
        parts << key + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char('&'));
}

} // namespace

// What a section asks the endpoint for, and the pager its reply makes.
class StatsSectionQueryTest : public QObject {
    Q_OBJECT
private slots:
    void query_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("search");
        QTest::addColumn<long long>("page");
        QTest::addColumn<QString>("expected");
        // A default QDate is invalid; the test takes it to mean that no days were chosen.
        const QDate none;
        QTest::newRow("summary today") << "summary"
                                       << "today" << none << none << "" << 1LL << "period=today";
        QTest::newRow("drawing carries an empty q and the page")
            << "drawing"
            << "today" << none << none << "" << 1LL << "period=today&q=&page=1";
        QTest::newRow("drawing search trimmed")
            << "drawing"
            << "week" << none << none << "  D-10 " << 3LL << "period=week&q=D-10&page=3";
        // The search text "x" is dropped: of the kinds tested, drawing alone sends q, while
        // drawing and ng send a page.
        QTest::newRow("ng page") << "ng"
                                 << "month" << none << none << "x" << 2LL << "period=month&page=2";
        QTest::newRow("custom days") << "machine"
                                     << "custom" << QDate(2026, 3, 3) << QDate(2026, 3, 5) << "" << 1LL
                                     << "period=custom&date_from=2026-03-03&date_to=2026-03-05";
        // With no days set, both ends fall back to the current day that the test passes in,
        // 2026-12-14.
        QTest::newRow("custom without days reads today")
            << "operator"
            << "custom" << none << none << "" << 1LL << "period=custom&date_from=2026-12-14&date_to=2026-12-14";
        QTest::newRow("custom drawing: dates before q")
            << "drawing"
            << "custom" << QDate(2026, 3, 3) << QDate(2026, 3, 5) << "A" << 1LL
            << "period=custom&date_from=2026-03-03&date_to=2026-03-05&q=A&page=1";
        QTest::newRow("days kept but not sent for another period")
            << "ng"
            << "week" << QDate(2026, 3, 3) << QDate(2026, 3, 5) << "" << 1LL << "period=week&page=1";
    }
    void query()
    {
        QFETCH(QString, kind);
        QFETCH(QString, period);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, search);
        QFETCH(long long, page);
        QFETCH(QString, expected);
        StatsSectionQuery state;
        state.period = period;
        // Both days are copied together, and only when the start is valid; otherwise the state
        // keeps its own defaults, which is what the row without custom days relies on.
        if (start.isValid()) {
            state.customStart = start;
            state.customEnd = end;
        }
        state.search = search;
        state.page = page;
        QCOMPARE(joined(statsSectionQuery(kind, state, QDate(2026, 12, 14))), expected);
    }

    // The year is padded to four digits as well as month and day to two, so 987 becomes 0987.
    void apiDatePadsEveryPart()
    {
        QCOMPARE(statsApiDate(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
        QCOMPARE(statsApiDate(QDate(987, 11, 25)), QStringLiteral("0987-11-25"));
    }

    // The page count is the total divided by the page size, rounded up: 31 / 30 gives 2 and 75 /
    // 30 gives 3. The pager is hidden at one page, which is also the result for a missing total or
    // a page size of 0 or less, where a division would make no sense.
    void pager_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<long long>("page");
        QTest::addColumn<long long>("pages");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("30 of 30: one page")
            << QByteArray(R"({"total":30,"page_size":30})") << false << 1LL << 1LL << false << false;
        QTest::newRow("31 of 30: 1 / 2") << QByteArray(R"({"total":31,"page":1,"page_size":30})") << true << 1LL << 2LL
                                         << false << true;
        QTest::newRow("page 2 of 2") << QByteArray(R"({"total":31,"page":2,"page_size":30})") << true << 2LL << 2LL
                                     << true << false;
        QTest::newRow("defaults: page 1, 30 a page")
            << QByteArray(R"({"total":75})") << true << 1LL << 3LL << false << true;
        QTest::newRow("no total") << QByteArray(R"({})") << false << 1LL << 1LL << false << false;
        QTest::newRow("page size 0") << QByteArray(R"({"total":75,"page_size":0})") << false << 1LL << 1LL << false
                                     << false;
        QTest::newRow("page size below 0")
            << QByteArray(R"({"total":75,"page_size":-5})") << false << 1LL << 1LL << false << false;
        QTest::newRow("numbers as text") << QByteArray(R"({"total":"45","page":"2","page_size":"30"})") << true << 2LL
                                         << 2LL << true << false;
        // page × page_size beyond 64 bits saturates instead of wrapping into "there is more".
        QTest::newRow("huge page does not wrap")
            << QByteArray(R"({"total":9223372036854775807,"page":9223372036854775807,"page_size":30})") << true
            << std::numeric_limits<long long>::max() << 307445734561825861LL << true << false;
    }
    // For the largest total, 9223372036854775807 / 30 leaves a remainder of 7, so the count rounds
    // up to 307445734561825861. The requested page lies far beyond that and is reported as sent,
    // with a way back but none forward.
    void pager()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, shown);
        QFETCH(long long, page);
        QFETCH(long long, pages);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        const StatsPager made = statsPager(Json::parse(reply.toStdString()));
        QCOMPARE(made.shown, shown);
        QCOMPARE(made.page, page);
        QCOMPARE(made.pages, pages);
        QCOMPARE(made.canPrevious, previous);
        QCOMPARE(made.canNext, next);
    }
};

TOVRA_TEST(StatsSectionQueryTest)

#include "stats_section_query_test.moc"
