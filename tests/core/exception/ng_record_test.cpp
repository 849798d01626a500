/*
 * Checks how single NG records and the NG summary are read from loosely typed JSON. The rows cover
 * which quantity is shown, which record can be voided and under what type and id, and the
 * remaining slots cover summary figures and names that fall back to a second field. Each case
 * parses its own record and calls one helper, so their order does not matter.
 */
#include "core/exception/ng_record.h"
#include "core/exception/ng_summary.h"
#include "support/test_registry.h"

#include <QTest>

class NgRecordTest : public QObject {
    Q_OBJECT
private slots:
    void shownQuantity_data()
    {
        // The result is compared as text, so a missing quantity can be expected as an empty
        // string.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("shown");
        // A record that is not voided shows its quantity, and display_quantity is ignored.
        QTest::newRow("open record") << QByteArray(R"({"quantity":5,"display_quantity":9})") << "5";
        // For a voided record the order is display_quantity, then voided_quantity, then quantity:
        // 3 comes before 4 and 5.
        QTest::newRow("voided, display first")
            << QByteArray(R"({"is_voided":true,"quantity":5,"voided_quantity":4,"display_quantity":3})") << "3";
        // A null counts as missing, so the choice moves on to voided_quantity.
        QTest::newRow("voided, null display")
            << QByteArray(R"({"is_voided":true,"quantity":5,"voided_quantity":4,"display_quantity":null})") << "4";
        QTest::newRow("voided, quantity last") << QByteArray(R"({"is_voided":true,"quantity":5})") << "5";
        // Only the JSON value true means voided; were 1 accepted, the row would show 0 instead of
        // 5.
        QTest::newRow("voided 1 is not voided")
            << QByteArray(R"({"is_voided":1,"quantity":5,"display_quantity":0})") << "5";
        QTest::newRow("nothing") << QByteArray("{}") << "";
    }
    void shownQuantity()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, shown);
        QCOMPARE(jsonText(ngShownQuantity(Json::parse(record.constData()))), shown);
    }

    void voidTarget_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("target"); // "type/id", empty for none
        // The id may be a numeric text; the target holds it as a number.
        QTest::newRow("setup") << QByteArray(R"({"ng_type":"setup","id":"12","can_void":true})") << "setup/12";
        QTest::newRow("production") << QByteArray(R"({"ng_type":"production","id":3,"can_void":true})")
                                    << "production/3";
        // can_void must be the JSON value true, so 1 gives no right to void.
        QTest::newRow("no right") << QByteArray(R"({"ng_type":"setup","id":3,"can_void":1})") << "";
        // can_void alone is not enough: a record already voided yields no target.
        QTest::newRow("voided") << QByteArray(R"({"ng_type":"setup","id":3,"can_void":true,"is_voided":true})") << "";
        QTest::newRow("other type") << QByteArray(R"({"ng_type":"sample","id":3,"can_void":true})") << "";
        // An id must be a whole number above 0; the next row's 3.5 is refused and not cut down to
        // 3.
        QTest::newRow("id 0") << QByteArray(R"({"ng_type":"setup","id":0,"can_void":true})") << "";
        QTest::newRow("fractional id") << QByteArray(R"({"ng_type":"setup","id":3.5,"can_void":true})") << "";
        QTest::newRow("no id") << QByteArray(R"({"ng_type":"setup","can_void":true})") << "";
    }
    void voidTarget()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, target);
        const std::optional<NgVoidTarget> found = ngVoidTarget(Json::parse(record.constData()));
        // Type and id are joined into one text, so a single comparison covers both, and the empty
        // string stands for no target.
        QCOMPARE(found ? found->ngType + QLatin1Char('/') + QString::number(found->id) : QString(), target);
    }

    void summaryFigures()
    {
        // The count comes as a text and is read as 3; month_qty is missing and becomes 0.
        const NgSummary summary = NgSummary::fromJson(Json::parse(R"({"today_count":"3","today_qty":7})"));
        QCOMPARE(summary.todayCount, 3);
        QCOMPARE(summary.todayQty, 7);
        QCOMPARE(summary.monthQty, 0);
        // An unreadable figure becomes 0 as well, and does not throw.
        QCOMPARE(NgSummary::fromJson(Json::parse(R"({"month_qty":"x"})")).monthQty, 0);
    }

    void registrarFallsBackToTheOperator()
    {
        // The blanks around the name are trimmed, and the operator is used only when
        // created_by_name gives nothing.
        QCOMPARE(ngRegistrarText(Json::parse(R"({"created_by_name":" 林美玲 ","operator_name":"王"})")),
                 QStringLiteral("林美玲"));
        QCOMPARE(ngRegistrarText(Json::parse(R"({"created_by_name":null,"operator_name":"王"})")),
                 QStringLiteral("王"));
        // The process label follows the same pattern: a null process_label gives way to
        // erp_process_name.
        QCOMPARE(ngProcessText(Json::parse(R"({"process_label":null,"erp_process_name":"車削"})")),
                 QStringLiteral("車削"));
    }
};

TOVRA_TEST(NgRecordTest)
#include "ng_record_test.moc"
