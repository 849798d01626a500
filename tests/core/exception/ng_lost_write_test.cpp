/*
 * Checks how records read from the server tell whether an NG write with an unknown outcome took
 * effect. An addition is recognised by a record whose id was not held before and whose run, reason
 * and quantity agree; a void or a correction is looked for on the record with the given id. The
 * last test covers the list of standing entries of a run and the text built from it. Each case
 * parses its own JSON records, so no state passes between them.
 */
#include "core/exception/ng_lost_write.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Expects a JSON array and copies its elements out, so the result does not depend on the parsed
// document.
std::vector<Json> ngLostWriteRecords(const char* records)
{
    return Json::parse(records).get<std::vector<Json>>();
}

// Record 11 was held before the write: 刮傷 3 of run 7.
const char* const kHeldBefore = R"({"id":11,"production_run_id":7,"option_id":5,"option_name":"刮傷","quantity":3})";

} // namespace

class NgLostWriteTest : public QObject {
    Q_OBJECT
private slots:
    // The registration sent: 刮傷 (reason 5) 3 pieces on run 7, while record 11 was held.
    void anAdditionIsBookedOnlyByANewRecordOfItsRunReasonAndQuantity_data()
    {
        // Each row is the list read after the write. Most keep record 11 in it, so a match has to
        // come from another record.
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<bool>("booked");
        const QByteArray held(kHeldBefore);
        // Record 11 agrees in run, reason and quantity, yet it was there before the write and so
        // proves nothing about it.
        QTest::newRow("only the record held before") << "[" + held + "]" << false;
        QTest::newRow("a new record of it")
            << "[" + held + R"(,{"id":12,"production_run_id":7,"option_id":5,"option_name":"刮傷","quantity":3}])"
            << true;
        // Here the reason is matched by its id alone, as the record has no option_name; numeric
        // texts count as numbers.
        QTest::newRow("ids and quantity as texts")
            << "[" + held + R"(,{"id":"12","production_run_id":"7","option_id":"5","quantity":"3"}])" << true;
        // With neither a run nor a reason id on the record, the name and the quantity are enough.
        QTest::newRow("named by reason only")
            << "[" + held + R"(,{"id":12,"option_name":"刮傷","quantity":3}])" << true;
        // When the record has a reason id, that id decides: 6 is not 5, and the equal name does
        // not rescue the match.
        QTest::newRow("another reason's id, the same name")
            << "[" + held + R"(,{"id":12,"option_id":6,"option_name":"刮傷","quantity":3}])" << false;
        QTest::newRow("another reason by name")
            << "[" + held + R"(,{"id":12,"option_name":"毛邊","quantity":3}])" << false;
        QTest::newRow("another quantity")
            << "[" + held + R"(,{"id":12,"production_run_id":7,"option_id":5,"quantity":2}])" << false;
        QTest::newRow("another run") << "[" + held + R"(,{"id":12,"production_run_id":8,"option_id":5,"quantity":3}])"
                                     << false;
        // A voided record does not count as the addition, even though its run, reason and quantity
        // agree.
        QTest::newRow("voided since") << "[" + held
                + R"(,{"id":12,"production_run_id":7,"option_id":5,"quantity":3,"is_voided":true}])"
                                      << false;
        // The held record stays excluded by its id, even when it comes back with fewer fields than
        // before.
        QTest::newRow("the held record, read again")
            << QByteArray(R"([{"id":11,"option_id":5,"quantity":3}])") << false;
        QTest::newRow("no records") << QByteArray("[]") << false;
    }
    void anAdditionIsBookedOnlyByANewRecordOfItsRunReasonAndQuantity()
    {
        QFETCH(QByteArray, records);
        QFETCH(bool, booked);
        // The ids are taken from the list as it stood before the write; taken from the later list,
        // they would include the new record and hide it.
        const QByteArray held = "[" + QByteArray(kHeldBefore) + "]";
        const NgAddition addition{ngRecordIds(ngLostWriteRecords(held.constData())), 7, 5, QStringLiteral("刮傷"), 3};
        QCOMPARE(ngAdditionBooked(ngLostWriteRecords(records.constData()), addition), booked);
    }

    // Without a run named, a record of any run counts.
    void anAdditionNamingNoRunMatchesAnyRun()
    {
        // The set of held ids is empty too, so record 12 counts as new.
        const NgAddition addition{{}, std::nullopt, 5, QStringLiteral("刮傷"), 3};
        QVERIFY(ngAdditionBooked(ngLostWriteRecords(R"([{"id":12,"production_run_id":8,"option_id":5,"quantity":3}])"),
                                 addition));
    }

    void aVoidOrCorrectionIsAppliedWhenTheRecordShowsIt_data()
    {
        // Void and correction are judged from the same record, to show that neither is taken for
        // the other.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("corrected"); // to 4
        QTest::newRow("unchanged") << QByteArray(R"({"id":11,"quantity":3})") << false << false;
        QTest::newRow("voided") << QByteArray(R"({"id":11,"quantity":0,"is_voided":true})") << true << false;
        // Only the JSON value true marks a void; the text "true" does not.
        QTest::newRow("voided as the text true") << QByteArray(R"({"id":11,"is_voided":"true"})") << false << false;
        // The quantity "4" is a text and still equals the corrected number 4.
        QTest::newRow("corrected") << QByteArray(R"({"id":11,"quantity":"4"})") << false << true;
        // Record 12 shows both changes, but the questions are about record 11, so both answers are
        // no.
        QTest::newRow("another record changed")
            << QByteArray(R"({"id":12,"quantity":4,"is_voided":true})") << false << false;
    }
    void aVoidOrCorrectionIsAppliedWhenTheRecordShowsIt()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, voided);
        QFETCH(bool, corrected);
        // A list of one record; ids 11 and quantity 4 below are fixed, and the rows are written
        // around them.
        const std::vector<Json> records{Json::parse(record.constData())};
        QCOMPARE(ngVoidApplied(records, 11), voided);
        QCOMPARE(ngCorrectionApplied(records, 11, 4), corrected);
    }

    // What the completion's question names: the run's entries, not voided, as the NG screen lists
    // them; nothing when the run holds none.
    void theHeldEntriesAreTheRunsStanding()
    {
        // Of the four records, 12 belongs to another run and 13 is voided, which leaves 11 and 14
        // for run 7.
        const std::vector<Json> records = ngLostWriteRecords(
            R"([{"id":11,"production_run_id":7,"option_name":"刮傷","quantity":3},
                {"id":12,"production_run_id":8,"option_name":"毛邊","quantity":2},
                {"id":13,"production_run_id":7,"option_name":"尺寸","quantity":5,"is_voided":true},
                {"id":14,"production_run_id":7,"option_name":"毛邊","quantity":1,"display_quantity":1}])");
        // The inner lambda copies the run number, so the predicate stays valid after ofRun has
        // returned.
        const auto ofRun = [](long long run) {
            return [run](const Json& record) { return jsonIntOpt(record, "production_run_id") == run; };
        };
        const QStringList held = ngHeldEntries(records, ofRun(7));
        // The comparison also fixes the order, which is that of the records.
        QCOMPARE(held, (QStringList{QStringLiteral("刮傷 3 PCS"), QStringLiteral("毛邊 1 PCS")}));
        const QString text = ngHeldText(held);
        QVERIFY(text.contains(QStringLiteral("刮傷 3 PCS")) && text.contains(QStringLiteral("毛邊 1 PCS")));
        // The placeholder must have been replaced by the entries and not left in the text.
        QVERIFY(!text.contains(QStringLiteral("{entries}")));
        QVERIFY(ngHeldEntries(records, ofRun(9)).isEmpty());
        // An empty list gives an empty text, so a caller can tell that there is nothing to name.
        QVERIFY(ngHeldText({}).isEmpty());
    }
};

TOVRA_TEST(NgLostWriteTest)
#include "ng_lost_write_test.moc"
