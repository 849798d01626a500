/*
 * Checks how RunOrderReads decides which answers may be shown and how it settles a lost entry. A
 * read takes a stamp from readSent() when it leaves and hands it to take() when its answer
 * arrives; a write, a loss or a newer answer taken in between makes take() refuse. The entry given
 * to ngLost() carries its own test over the records, which settle() applies to the list it is
 * given.
 */
#include "core/exception/run_order_reads.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// An entry judged recorded by a record of id 12.
LostNgEntry runOrderReadsEntry()
{
    // The judging function captures nothing, so it can be kept and called after this helper has
    // returned. Ids 11 and 12 give true, id 11 alone gives false.
    return {[](const std::vector<Json>& records) {
                return std::any_of(records.begin(), records.end(),
                                   [](const Json& record) { return jsonInt(record, "id") == 12; });
            },
            QStringLiteral("刮傷 3 PCS")};
}

const std::vector<Json> kRunOrderReadsWithEntry = Json::parse(R"([{"id":11},{"id":12}])").get<std::vector<Json>>();
const std::vector<Json> kRunOrderReadsWithout = Json::parse(R"([{"id":11}])").get<std::vector<Json>>();

} // namespace

class RunOrderReadsTest : public QObject {
    Q_OBJECT
private slots:
    // Reads answered in the order given; whether each answer is shown. "w" is a write made at that
    // point, "sN" read N sent, "aN" its answer.
    void anAnswerIsShownOnlyWhenNothingNewerWasWrittenOrShown_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("one read") << QStringList{"s1", "a1"} << QList<bool>{true};
        QTest::newRow("in turn") << QStringList{"s1", "s2", "a1", "a2"} << QList<bool>{true, true};
        QTest::newRow("the older answered last") << QStringList{"s1", "s2", "a2", "a1"} << QList<bool>{true, false};
        QTest::newRow("sent before a write") << QStringList{"s1", "w", "a1"} << QList<bool>{false};
        QTest::newRow("the read after the write")
            << QStringList{"s1", "w", "s2", "a2", "a1"} << QList<bool>{true, false};
        QTest::newRow("the read after the write, answered after the old one")
            << QStringList{"s1", "w", "s2", "a1", "a2"} << QList<bool>{false, true};
    }
    void anAnswerIsShownOnlyWhenNothingNewerWasWrittenOrShown()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, shown);
        RunOrderReads reads;
        QMap<QChar, RunOrderReads::Stamp> stamps;
        QList<bool> taken;
        for (const QString& step : steps) {
            if (step == QLatin1String("w")) {
                reads.writeMade();
            } else if (step.startsWith(QLatin1Char('s'))) {
                // The single character after the letter names the read. A row must send a read
                // before answering it, or value() would hand take() a default stamp.
                stamps[step.at(1)] = reads.readSent();
            } else {
                taken << reads.take(stamps.value(step.at(1)));
            }
        }
        QCOMPARE(taken, shown);
    }

    // The lost entry waits until an answer taken after it judges it, once, and names it.
    void aLostEntryIsSettledOnlyByAReadSentAfterIt_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded") << true;
        QTest::newRow("not received") << false;
    }
    void aLostEntryIsSettledOnlyByAReadSentAfterIt()
    {
        QFETCH(bool, recorded);
        RunOrderReads reads;
        const RunOrderReads::Stamp before = reads.readSent();
        reads.ngLost(runOrderReadsEntry());
        QVERIFY(reads.ngUnknown());
        // Refused although no newer answer was taken: the loss alone makes the earlier read stale,
        // since its answer may predate the lost entry.
        QVERIFY(!reads.take(before));
        QVERIFY(reads.ngUnknown());
        QVERIFY(reads.take(reads.readSent()));
        const std::optional<QString> said = reads.settle(recorded ? kRunOrderReadsWithEntry : kRunOrderReadsWithout);
        QCOMPARE(said, std::optional<QString>(ngEntrySettledText(recorded, QStringLiteral("刮傷 3 PCS"))));
        QVERIFY(!reads.ngUnknown());
        // The first judgement used the entry up: even in the "not received" row, a list that now
        // holds id 12 reports nothing.
        QCOMPARE(reads.settle(kRunOrderReadsWithEntry), std::nullopt);
    }
};

TOVRA_TEST(RunOrderReadsTest)
#include "run_order_reads_test.moc"
