/*
 * Checks the functions that turn an abnormal production record, held as JSON, into what the
 * history shows: its duration, its machine and whether it is still open. It also checks how the
 * history's filter becomes a list of query parameters. Records are given as JSON text and parsed
 * in the test slot, so a row can tell a number from a string, a null or a missing field.
 */
#include "core/production/production_abnormal_record.h"
#include "support/test_registry.h"

#include <QTest>

using Query = QList<QPair<QString, QString>>;

// How the abnormal history and detail read a record, and the history's query.
class ProductionAbnormalRecordTest : public QObject {
    Q_OBJECT
private slots:
    void duration_data()
    {
        QTest::addColumn<QString>("seconds"); // JSON
        QTest::addColumn<QString>("text");
        // Seconds left over are dropped, not rounded: 3599 is 59 minutes and 59 seconds.
        QTest::newRow("59 minutes") << "3599" << QStringLiteral(u"59 分鐘");
        QTest::newRow("one hour") << "3600" << QStringLiteral(u"1 小時 0 分鐘");
        // 7500 = 2 × 3600 + 300, and 300 seconds are 5 minutes.
        QTest::newRow("two hours five") << "7500" << QStringLiteral(u"2 小時 5 分鐘");
        QTest::newRow("an hour and a half") << "5400" << QStringLiteral(u"1 小時 30 分鐘");
        QTest::newRow("as text") << "\"5400\"" << QStringLiteral(u"1 小時 30 分鐘");
        QTest::newRow("a fraction") << "7.5" << QStringLiteral(u"0 分鐘");
        QTest::newRow("a whole fraction") << "7.0" << QStringLiteral(u"0 分鐘");
        QTest::newRow("absent") << "null" << QStringLiteral(u"0 分鐘");
        // Below zero the text shows 0 minutes, without a minus sign.
        QTest::newRow("negative") << "-30" << QStringLiteral(u"0 分鐘");
        // The largest 64-bit signed value: divided by 3600 it leaves 1807 seconds, which is 30
        // minutes. Passing through a double would round it up to 2^63, outside the type's range.
        QTest::newRow("beyond any day") << "9223372036854775807" << QStringLiteral(u"2562047788015215 小時 30 分鐘");
    }
    void duration()
    {
        QFETCH(QString, seconds);
        QFETCH(QString, text);
        QCOMPARE(productionAbnormalDuration(Json::parse(seconds.toStdString())), text);
    }

    void machineText_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("text");
        QTest::newRow("name and code") << R"({"machine_name":"1號車床","machine_code":"LATHE_01"})"
                                       << QStringLiteral(u"1號車床 (LATHE_01)");
        QTest::newRow("blanks around") << R"({"machine_name":" 1號車床 ","machine_code":" LATHE_01 "})"
                                       << QStringLiteral(u"1號車床 (LATHE_01)");
        // When name and code are equal the text appears once, without the code in brackets.
        QTest::newRow("name is the code") << R"({"machine_name":"LATHE_01","machine_code":"LATHE_01"})"
                                          << "LATHE_01";
        QTest::newRow("empty name") << R"({"machine_name":"","machine_code":"LATHE_01"})"
                                    << "LATHE_01";
        QTest::newRow("nothing") << "{}"
                                 << "";
    }
    void machineText()
    {
        QFETCH(QString, record);
        QFETCH(QString, text);
        QCOMPARE(productionAbnormalMachineText(Json::parse(record.toStdString())), text);
    }

    void openness_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("open");
        QTest::newRow("is_open true") << R"({"is_open":true})" << true;
        // Either sign is enough: a paused status makes the record open although is_open is false.
        QTest::newRow("status paused") << R"({"is_open":false,"status":"paused"})" << true;
        // Only the JSON boolean true counts for is_open; the number 1 does not, and the status
        // here is not paused.
        QTest::newRow("is_open 1 counts not") << R"({"is_open":1,"status":"resumed"})" << false;
        QTest::newRow("ended") << R"({"is_open":false,"status":"resumed"})" << false;
    }
    void openness()
    {
        QFETCH(QString, record);
        QFETCH(bool, open);
        QCOMPARE(productionAbnormalIsOpen(Json::parse(record.toStdString())), open);
    }

    void historyQuery_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<Query>("query");
        // Status and limit are sent even when nothing is chosen, the status then being empty; q
        // and the dates appear only when they are set.
        const Query plain{{"status", ""}, {"limit", "200"}};
        QTest::newRow("nothing chosen") << ""
                                        << "" << false << plain;
        QTest::newRow("blank search") << "   "
                                      << "" << false << plain;
        // The search loses its outer blanks but keeps + and & as they are; no percent-encoding
        // happens at this stage.
        QTest::newRow("search trimmed") << " A+B&C "
                                        << "open" << false
                                        << Query{{"status", "open"}, {"limit", "200"}, {"q", "A+B&C"}};
        QTest::newRow("range") << ""
                               << "closed" << true
                               << Query{{"status", "closed"},
                                        {"limit", "200"},
                                        {"date_from", "2026-03-01"},
                                        {"date_to", "2026-03-07"}};
    }
    void historyQuery()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(bool, ranged);
        // The alias Query is needed here: the comma in QPair<QString, QString> would split the
        // macro's arguments.
        QFETCH(Query, query);
        ProductionAbnormalHistoryFilter filter{search, status, std::nullopt};
        if (ranged) {
            filter.range = std::pair(QDate(2026, 3, 1), QDate(2026, 3, 7));
        }
        // Lists compare element by element, so the order of the parameters is checked too.
        QCOMPARE(productionAbnormalHistoryQuery(filter), query);
    }
};

TOVRA_TEST(ProductionAbnormalRecordTest)
#include "production_abnormal_record_test.moc"
