/*
 * Checks parseJsonInParallel against parseJson. The data rows feed a body and a list size limit to
 * the parallel call, and its result must dump to the same text as that of the whole parse, or be
 * none where that is none. The piece count is checked beside it, so a row that should be cut
 * cannot pass on a quiet parse in one go. The second test blocks the global thread pool but for
 * one thread and runs the call on that one, which has to finish alone.
 */
#include "core/net/parallel_json_parse.h"
#include "large_order.h"
#include "support/test_registry.h"

#include <QFuture>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Small enough that the fixtures below are cut into pieces.
constexpr qsizetype kSplitEveryList = 1;

// The list stands between two other members, so a cut body has something to put back on both sides
// of it.
QByteArray ngListLikeBody(int count)
{
    // The text is built by hand and not dumped, so it has no blanks between its tokens.
    QByteArray body = R"({"success":true,"items":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of a record, and the record with i = 0 gets none. A count of 0
        // would therefore still give a valid, empty list.
        body += QByteArray(i ? "," : "") + R"({"id":)" + QByteArray::number(100000 + i) + R"(,"drawing_no":"DWG-)"
            + QByteArray::number(i) + R"(","option_name":"刮傷","quantity":2,"can_void":true})";
    }
    return body + R"(],"total":)" + QByteArray::number(count) + "}";
}

// An indent of -1 dumps the order on a single line; 2 puts line breaks and blanks between the
// tokens, which a search for places to cut has to step over.
QByteArray detailLikeBody(int indent)
{
    devserver::Json order = devserver::largeJobOrder("JC20261101-900", 6, 40);
    order["success"] = true;
    return QByteArray::fromStdString(order.dump(indent));
}

QString dumped(const std::optional<Json>& json)
{
    return json ? QString::fromStdString(json->dump()) : QStringLiteral("<none>");
}

} // namespace

class ParallelJsonParseTest : public QObject {
    Q_OBJECT

private slots:
    void givesWhatTheWholeParseGives_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The list size limit handed to the parallel call. Nearly all rows use 1, so that it is
        // the shape of the body, not its length, that decides about a cut.
        QTest::addColumn<qsizetype>("listBytes");
        QTest::addColumn<bool>("split");
        const qsizetype all = kSplitEveryList;
        QTest::newRow("NG list") << ngListLikeBody(300) << all << true;
        QTest::newRow("work-order detail") << detailLikeBody(-1) << all << true;
        QTest::newRow("work-order detail, indented") << detailLikeBody(2) << all << true;
        // Looking one character back is not enough to find the end of a string here. In "\\" the
        // last quote does close the string although a backslash stands before it, since the two
        // backslashes are one escaped backslash; in "\"" the middle quote does not.
        QTest::newRow("strings with brackets, commas, quotes, escapes")
            << QByteArray("{\"items\":[\"[\", \"]\", \"{\", \"}\", \",\", \"\\\"\", \"\\\\\", \"\\\\\\\"\", "
                          "\"a\\\\\\\\\", \"\\\",[\\\"\", "
                          "\"\\u4e2d\\u6587\\ud83d\\ude00\", \"中文\", {\"k\\\"]\":\"v,}\"}], \"n\":1}")
            << all << true;
        QTest::newRow("nested lists") << QByteArray(R"({"items":[[1,[2,3]],[],[[[4]]],{"a":[5,[6]]},7]})") << all
                                      << true;
        // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds, and 1e400
        // is past the largest double, about 1.8e308. A piece must treat them just as the whole
        // parse does.
        QTest::newRow("numbers beyond 64 bits")
            << QByteArray(R"({"items":[18446744073709551616,{"q":1e400},[-99999999999999999999,1.5],7],)"
                          R"("n":99999999999999999999})")
            << all << true;
        QTest::newRow("list between other members")
            << QByteArray(R"({"a":{"b":[1,2]},"items":[{"x":1},{"x":2},{"x":3}],"z":[1,2]})") << all << true;
        QTest::newRow("blanks around everything")
            << QByteArray(" \r\n{ \"a\" : 1 ,\t\"items\" : [ 1 , \"2\" ,\n{ } , [ ] ] , \"z\" : null } \n") << all
            << true;
        QTest::newRow("empty list") << QByteArray(R"({"items":[],"n":[ ]})") << all << false;
        // One element has no comma beside it to cut at, and the longer list inside it is not cut
        // instead.
        QTest::newRow("list of one") << QByteArray(R"({"items":[{"a":[1,2,3]}]})") << all << false;
        // The same body as in the first row, so the limit alone makes the difference. It must stay
        // shorter than kParallelParseListBytes.
        QTest::newRow("list below the size") << ngListLikeBody(300) << kParallelParseListBytes << false;
        QTest::newRow("top-level list") << QByteArray(R"([{"a":1},{"a":2},{"a":3}])") << all << false;
        // The whole parse keeps the last value in the first key's place.
        QTest::newRow("key twice, the later list empty")
            << QByteArray(R"({"items":[1,2,3],"n":0,"items":[]})") << all << false;
        // Joining pieces of both lists would give five elements; the whole parse gives 3, 4, 5.
        QTest::newRow("key twice, the later list larger")
            << QByteArray(R"({"items":[1,2],"n":0,"items":[3,4,5]})") << all << false;
        QTest::newRow("key twice, once escaped") << QByteArray(R"({"items":[1,2,3],"it\u0065ms":[]})") << all << false;
        // The repeated key need not be the one that holds the list: a second "n" is enough to rule
        // out the cut.
        QTest::newRow("other key twice, before the list")
            << QByteArray(R"({"n":1,"n":2,"items":[1,2,3]})") << all << false;
        // Not JSON: none, never part of a document.
        QTest::newRow("unclosed string in the middle")
            << QByteArray("{\"items\":[{\"a\":\"x\"},{\"a\":\"y},{\"a\":\"z\"},{\"a\":\"w\"}]}") << all << false;
        // The elements around "tru" are valid by themselves, so one failed element has to make the
        // whole result none.
        QTest::newRow("bad element in the middle") << QByteArray(R"({"items":[1,2,tru,4,5]})") << all << false;
        // JSON allows a line break in a string only as an escape.
        QTest::newRow("raw line break in a string") << QByteArray("{\"items\":[\"a\",\"b\nc\",\"d\"]}") << all << false;
        QTest::newRow("empty element") << QByteArray(R"({"items":[1,2,,3]})") << all << false;
        QTest::newRow("trailing comma") << QByteArray(R"({"items":[1,2,3,]})") << all << false;
        QTest::newRow("missing bracket") << QByteArray(R"({"items":[1,2,3})") << all << false;
        QTest::newRow("missing brace") << QByteArray(R"({"items":[1,2,3])") << all << false;
        QTest::newRow("trailing garbage") << QByteArray(R"({"items":[1,2,3]} x)") << all << false;
        // The byte 0xff occurs nowhere in valid UTF-8.
        QTest::newRow("malformed UTF-8 in an element")
            << QByteArray("{\"items\":[\"a\",\"\xff\",\"c\"]}") << all << false;
    }
    void givesWhatTheWholeParseGives()
    {
        QFETCH(QByteArray, body);
        QFETCH(qsizetype, listBytes);
        QFETCH(bool, split);
        const ParallelJsonParse parsed = parseJsonInParallel(body, listBytes);
        // The whole parse is the measure, so the rows carry no expected document.
        QCOMPARE(dumped(parsed.json), dumped(parseJson(body)));
        // Zero pieces and one piece both count as not split.
        QCOMPARE(parsed.pieces > 1, split);
    }

    // Called from the pool's last free thread: no thread helps, and the call must not wait for one.
    void parsesAloneWhenThePoolIsBusy()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        // With a maximum of 8 threads, seven are blocked and the eighth is left for the parse.
        // With a maximum of 1 there are no blockers, and acquiring zero permits below succeeds at
        // once.
        const int blockers = pool->maxThreadCount() - 1;
        QSemaphore holding;
        QSemaphore released;
        for (int i = 0; i < blockers; ++i) {
            pool->start([&] {
                holding.release();
                released.acquire();
            });
        }
        // Waits until the blockers really run. Started but still queued, they would leave threads
        // free to help, and the test would prove nothing.
        QVERIFY(holding.tryAcquire(blockers, scaledWaitMs(10000)));
        const QByteArray body = ngListLikeBody(300);
        QFuture<ParallelJsonParse> parsing =
            QtConcurrent::run(pool, [body] { return parseJsonInParallel(body, kSplitEveryList); });
        // The wait is bounded, so a call that waits for a helper shows up as a failed check and
        // not as a test that hangs.
        const bool finished = QTest::qWaitFor([&] { return parsing.isFinished(); }, 10000);
        // Comes before the check on purpose: QVERIFY returns from the test when it fails, and the
        // blockers would then keep their threads of the global pool.
        released.release(blockers);
        QVERIFY(finished);
        QCOMPARE(dumped(parsing.result().json), dumped(parseJson(body)));
        // The body is still cut when nobody helps; the calling thread works through the pieces
        // itself.
        QVERIFY(parsing.result().pieces > 1);
    }
};

TOVRA_TEST(ParallelJsonParseTest)
#include "parallel_json_parse_test.moc"
