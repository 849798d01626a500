/*
 * Checks the values a process card of the job detail page shows: whether it is enabled or starts
 * open, its closing controls and banner, its NG total, the available quantity, the material block
 * and the batch list. Each test builds a JobDetailData from JSON text, asks
 * jobDetailProcessCardValues for one process by its index and compares fields of the result, so no
 * widget is created. Table tests pair a _data slot with the slot of the same name, which runs once
 * per row. Built-in texts are expected except where one test loads a translation from a fake
 * server.
 */
#include "core/l10n/app_text.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "ui/jobs/job_detail_process_card_values.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Builds the data from two JSON texts, an object for the order and an array for its processes.
// Entry order is kept, so the index a test passes later is the position in the array, not the id:
// index 2 of the first test is the entry with id 3. Every process becomes an object of its own
// behind a shared pointer to const.
JobDetailData orderWith(const char* job, const char* processes)
{
    JobDetailData data;
    data.job = Json::parse(job);
    for (const Json& process : Json::parse(processes)) {
        data.processes.push_back(std::make_shared<const Json>(process));
    }
    return data;
}

// The three rights are set by position, so a change to the field order in JobDetailCardRights
// changes what a value here grants without any compile error.
JobDetailCardRights allRights()
{
    return JobDetailCardRights{true, true, true};
}

} // namespace

class JobDetailProcessCardValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each table row. Texts loaded by tempClosedBannerNamesTheProcess
    // would otherwise stay for later tests, which compare with the built-in wording.
    void init() { AppText::clear(); }

    void lockedStepsOpenByFieldRecordsOrProcessedPieces()
    {
        // P1 is open as the order's current process and P2, which comes after it, is locked. P3
        // and P4 are not current either, but recorded work opens them. The flag is the number 1
        // and the quantity the text "2", so both spellings have to be understood.
        const JobDetailData data = orderWith(R"({"quantity":10,"current_process_code":"P1"})", R"([
            {"id":1,"process_code":"P1"},
            {"id":2,"process_code":"P2"},
            {"id":3,"process_code":"P3","has_field_records":1},
            {"id":4,"process_code":"P4","processed_qty":"2"}])");
        QVERIFY(jobDetailProcessCardValues(data, 0, {}, std::nullopt).enabled);
        QVERIFY(!jobDetailProcessCardValues(data, 1, {}, std::nullopt).enabled);
        QVERIFY(jobDetailProcessCardValues(data, 2, {}, std::nullopt).enabled);
        QVERIFY(jobDetailProcessCardValues(data, 3, {}, std::nullopt).enabled);
    }

    void startsOpen()
    {
        // The last argument is the id of the process the user has expanded, not an index: index 2
        // holds id 3, so 3 opens that card and 1 does not. A running batch opens its card with
        // nothing expanded.
        const JobDetailData data = orderWith(R"({"quantity":10})", R"([
            {"id":1},{"id":2,"has_active_batch":true},{"id":3}])");
        QVERIFY(!jobDetailProcessCardValues(data, 0, {}, std::nullopt).startsOpen);
        QVERIFY(jobDetailProcessCardValues(data, 1, {}, std::nullopt).startsOpen);
        QVERIFY(jobDetailProcessCardValues(data, 2, {}, 3).startsOpen);
        QVERIFY(!jobDetailProcessCardValues(data, 2, {}, 1).startsOpen);
    }

    void closingControls_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("tempClose");
        QTest::addColumn<QString>("banner"); // empty: none
        QTest::addColumn<bool>("tempBanner");
        // The temporary close control is expected only in this row: the process is open, no batch
        // runs and the order is not force closed.
        QTest::newRow("open process") << R"({})"
                                      << R"({"status_code":"進行中"})" << true << QString() << false;
        // The running batch outranks the completed status, so neither a banner nor the control
        // appears.
        QTest::newRow("running batch") << R"({})"
                                       << R"({"status_code":"已完成","has_active_batch":true})" << false << QString()
                                       << false;
        QTest::newRow("force closed order") << R"({"current_process_code":"FORCE_CLOSED"})"
                                            << R"({})" << false << QString() << false;
        QTest::newRow("temporarily closed")
            << R"({})"
            << R"({"status_code":"暫時結案","process_name":"放電","process_code":"B09"})" << false
            << QStringLiteral(u"放電（B09） 已暫時結案") << true;
        // The state comes under "status" here and under "status_code" in the rows above; both are
        // read. Having a batch list changes the banner from the short text of the next row to the
        // longer one.
        QTest::newRow("completed with batches") << R"({})"
                                                << R"({"status":"已完成","batches":[{"status_code":"已完成"}]})"
                                                << false << QStringLiteral(u"此製程已全部完成") << false;
        QTest::newRow("completed bare") << R"({})"
                                        << R"({"status":"已完成"})" << false << QStringLiteral(u"已完成") << false;
    }
    void closingControls()
    {
        QFETCH(QString, job);
        QFETCH(QString, process);
        QFETCH(bool, tempClose);
        QFETCH(QString, banner);
        QFETCH(bool, tempBanner);
        JobDetailData data;
        data.job = Json::parse(job.toStdString());
        data.processes = {std::make_shared<const Json>(Json::parse(process.toStdString()))};
        const JobDetailProcessCardValues card = jobDetailProcessCardValues(data, 0, allRights(), std::nullopt);
        QCOMPARE(card.showTempClose, tempClose);
        // An empty text in the table stands for no banner at all, so presence is compared first
        // and the banner is read only when it is there.
        QCOMPARE(card.banner.has_value(), !banner.isEmpty());
        if (card.banner) {
            QCOMPARE(card.banner->tempClosed, tempBanner);
            QCOMPARE(card.banner->text, banner);
        }
    }

    void tempClosedBannerNamesTheProcess()
    {
        // The server and its address have to be in place before AppText::load asks for the text.
        // The scripted translation uses the placeholder twice, so replacing just the first one
        // would fail the comparison below.
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on(
            "POST", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(
                R"({"status":"ok","translations":{"process_temp_closed":"{process} 已暫時結案，{process} 停止"}})"));
        // waitFor runs the event loop until the load has finished; without it the banner would
        // still be made from the built-in text.
        QVERIFY(QCoro::waitFor(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("process_temp_closed")})));
        QCOMPARE(completedProcessBanner(
                     Json::parse(R"({"status_code":"暫時結案","process_name":"放電","process_code":"B09"})")),
                 QStringLiteral("放電（B09） 已暫時結案，放電（B09） 停止"));
    }

    void ngTotalNeverWraps_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<qlonglong>("ngTotal");
        // An ordinary sum of a number and a number sent as text: 3 + 2 = 5. The rows after it sit
        // at the edges of 64 bits, where the total must stop at the limit instead of changing
        // sign.
        QTest::newRow("plain") << R"({"ng_qty":3,"setup_ng_qty":"2"})" << 5LL;
        QTest::newRow("max twice") << R"({"ng_qty":9223372036854775807,"setup_ng_qty":9223372036854775807})"
                                   << 9223372036854775807LL;
        QTest::newRow("max and one as text")
            << R"({"ng_qty":"9223372036854775807","setup_ng_qty":"1"})" << 9223372036854775807LL;
        // The expected minimum is written as -max - 1 because 9223372036854775808 alone does not
        // fit a signed 64-bit literal.
        QTest::newRow("min twice") << R"({"ng_qty":-9223372036854775808,"setup_ng_qty":-9223372036854775808})"
                                   << (-9223372036854775807LL - 1);
        // Opposite extremes do not overflow: max + min is exactly -1, so limiting the result must
        // not touch this sum.
        QTest::newRow("max and min") << R"({"ng_qty":9223372036854775807,"setup_ng_qty":-9223372036854775808})" << -1LL;
    }
    void ngTotalNeverWraps()
    {
        QFETCH(QString, process);
        QFETCH(qlonglong, ngTotal);
        JobDetailData data;
        data.job = Json::parse(R"({"quantity":100})");
        data.processes = {std::make_shared<const Json>(Json::parse(process.toStdString()))};
        QCOMPARE(jobDetailProcessCardValues(data, 0, allRights(), std::nullopt).ngTotal, ngTotal);
    }

    void availableOfACardStaysWithinZeroAndSource()
    {
        // Two running batches each plan the 64-bit maximum. In wrapping arithmetic they would add
        // up to -2 and leave 100 - (-2) = 102 available, more than the order holds. The expected 0
        // shows that the sum is limited, and with nothing available the material block stays
        // hidden.
        JobDetailData data;
        data.job = Json::parse(R"({"quantity":100})");
        data.processes = {std::make_shared<const Json>(Json::parse(R"({"process_code":"材料","batches":[
            {"planned_qty":9223372036854775807,"status_code":"進行中"},
            {"planned_qty":9223372036854775807,"status_code":"進行中"},{"planned_qty":5,"status_code":"已完成"}]})"))};
        const JobDetailProcessCardValues card = jobDetailProcessCardValues(data, 0, allRights(), std::nullopt);
        QCOMPARE(card.available, 0LL);
        QVERIFY(!card.showMaterialBlock);
    }

    // A card's batches are the data's own maps, not a copy: the values are worked out on every
    // update, and a process may hold thousands of batches. What is no map is skipped.
    void batchesAreReadFromTheData()
    {
        // The first list mixes two objects with a number and a null, so the card keeps elements 0
        // and 2 of four. The second process sends an object in place of a list and the third sends
        // nothing; both must give an empty batch list.
        const JobDetailData data = orderWith(R"({"quantity":10})", R"([{"id":1,"batches":[
            {"batch_no":"1"},5,{"batch_no":"2"},null]},{"id":2,"batches":{"batch_no":"3"}},{"id":3}])");
        const JobDetailProcessCardValues card = jobDetailProcessCardValues(data, 0, allRights(), std::nullopt);
        const Json& sent = jsonMember(*data.processes[0], "batches");
        QCOMPARE(card.batches.size(), size_t(2));
        // Addresses are compared, not contents, since a copy would have equal content too. The
        // card's second batch is the third element sent, because the number between them is
        // skipped.
        QCOMPARE(&card.batches.at(0), &sent[0]);
        QCOMPARE(&card.batches.at(1), &sent[2]);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, card.batches.at(2));
        for (int index : {1, 2}) {
            QVERIFY(jobDetailProcessCardValues(data, index, allRights(), std::nullopt).batches.empty());
        }
    }

    // Values worked out again from the same entry are equal without comparing the batches; an
    // entry of equal content that is another object makes other values.
    void valuesOfTheSameEntryAreEqual()
    {
        JobDetailData data = orderWith(R"({"quantity":10})", R"([{"id":1,"batches":[{"batch_no":"1"}]}])");
        const JobDetailProcessCardValues card = jobDetailProcessCardValues(data, 0, allRights(), std::nullopt);
        QVERIFY(jobDetailProcessCardValues(data, 0, allRights(), std::nullopt) == card);
        // Puts a copy with the same content under a new pointer. The values must now differ
        // although each field reads the same, which shows that equality goes by the identity of
        // the entry.
        data.processes[0] = std::make_shared<const Json>(*data.processes[0]);
        QVERIFY(!(jobDetailProcessCardValues(data, 0, allRights(), std::nullopt) == card));
    }

    void materialBlock_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<bool>("shown");
        // The order's quantity is 100 and nothing is planned yet, so there is room. Each later row
        // changes one condition and must hide the block; in the last, 100 - 100 leaves 0.
        QTest::newRow("material with room") << R"({"process_code":"材料"})" << true << true;
        QTest::newRow("without the rights") << R"({"process_code":"材料"})" << false << false;
        QTest::newRow("not material") << R"({"process_code":"B05"})" << true << false;
        QTest::newRow("running") << R"({"process_code":"材料","has_active_batch":true})" << true << false;
        QTest::newRow("nothing left")
            << R"({"process_code":"材料","batches":[{"status_code":"已完成","planned_qty":100}]})" << true << false;
    }
    void materialBlock()
    {
        QFETCH(QString, process);
        QFETCH(bool, rights);
        QFETCH(bool, shown);
        JobDetailData data;
        data.job = Json::parse(R"({"quantity":100})");
        data.processes = {std::make_shared<const Json>(Json::parse(process.toStdString()))};
        // The rows vary just this right; the other two keep what the type starts with.
        JobDetailCardRights cardRights;
        cardRights.confirmMaterial = rights;
        QCOMPARE(jobDetailProcessCardValues(data, 0, cardRights, std::nullopt).showMaterialBlock, shown);
    }
};

// Q_OBJECT is used in a .cpp, so the moc output is included at its end, once the class is
// complete. Without that include the class's meta-object code would be missing at link time.
TOVRA_TEST(JobDetailProcessCardValuesTest)
#include "job_detail_process_card_values_test.moc"
