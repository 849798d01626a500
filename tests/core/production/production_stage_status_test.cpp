/*
 * Checks how a stage's state becomes a status code and then a text key, how setup states are
 * named, when two machine names match, and how a typed quantity is read. The status code comes
 * from the stage record as parsed from JSON, and the text key is looked up from that code alone.
 * Unknown or unreadable input gives a fallback and no error.
 */
#include "core/production/production_stage_status.h"
#include "support/test_registry.h"

#include <QTest>

// How the job screen names a stage's state and reads its quantity fields.
class ProductionStageStatusTest : public QObject {
    Q_OBJECT
private slots:
    void productionStatus_data()
    {
        QTest::addColumn<QByteArray>("stage");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("textKey");
        // A stage with an active run is in progress even when its status says completed.
        QTest::newRow("an active run whatever the status")
            << QByteArray(R"({"production_status":"completed","active_run":{"id":3}})") << "in_progress"
            << "prod_in_progress";
        QTest::newRow("completed") << QByteArray(R"({"production_status":"completed"})") << "completed"
                                   << "prod_completed";
        // With an empty status the pieces made decide. Two NG pieces and no good ones are enough
        // for "incomplete".
        QTest::newRow("empty status, only NG") << QByteArray(R"({"production_status":"","ng_qty":2})") << "incomplete"
                                               << "prod_incomplete";
        // An absent status behaves like an empty one, and here a single good piece decides.
        QTest::newRow("empty status, good pieces") << QByteArray(R"({"good_qty":1})") << "incomplete"
                                                   << "prod_incomplete";
        QTest::newRow("nothing made") << QByteArray(R"({"production_status":""})") << "pending"
                                      << "prod_not_started";
        // A status that is sent stands, so the 4 good pieces do not turn it into "incomplete".
        QTest::newRow("closed by force") << QByteArray(R"({"production_status":"force_closed","good_qty":4})")
                                         << "force_closed"
                                         << "force_closed_status";
        // An unknown code is passed on unchanged, and only its text falls back to the one for not
        // started.
        QTest::newRow("unknown status as sent")
            << QByteArray(R"({"production_status":"queued","good_qty":4})") << "queued"
            << "prod_not_started";
    }
    void productionStatus()
    {
        QFETCH(QByteArray, stage);
        QFETCH(QString, code);
        QFETCH(QString, textKey);
        const ProductionStageInfo info = ProductionStageInfo::fromJson(Json::parse(stage.toStdString()));
        QCOMPARE(productionStatusCode(info), code);
        // Looks up the expected code and not the computed one, so a wrong text key points to this
        // mapping alone.
        QCOMPARE(productionStatusTextKey(code), textKey);
    }

    void setupStatusTexts()
    {
        QCOMPARE(productionSetupStatusTextKey(QStringLiteral("completed")), QStringLiteral("prod_setup_done"));
        QCOMPARE(productionSetupStatusTextKey(QStringLiteral("in_progress")), QStringLiteral("setup_in_progress"));
        QCOMPARE(productionSetupStatusTextKey(QStringLiteral("pending")), QStringLiteral("prod_not_started"));
        QCOMPARE(productionSetupStatusTextKey(QString()), QStringLiteral("prod_not_started"));
    }

    void machinesMatchTrimmedAndUpperCased()
    {
        QVERIFY(sameMachine(QStringLiteral(" mill_03 "), QStringLiteral("MILL_03")));
        // Names are compared as text, so the leading zero matters and 03 is not 3.
        QVERIFY(!sameMachine(QStringLiteral("MILL_03"), QStringLiteral("MILL_3")));
        // Trimming leaves both sides empty, so two machines without a name count as the same one.
        QVERIFY(sameMachine(QString(), QStringLiteral("  ")));
    }

    void quantityFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<long long>("value");
        QTest::newRow("number") << "12" << 12LL;
        QTest::newRow("blanks around") << " 7 " << 7LL;
        QTest::newRow("letters") << "abc" << 0LL;
        QTest::newRow("empty") << "" << 0LL;
        QTest::newRow("fraction") << "2.5" << 0LL;
        // The sign is kept, so a caller that needs a quantity of 0 or more has to check for it.
        QTest::newRow("negative as typed") << "-3" << -3LL;
        // Twenty digits do not fit a 64-bit integer. The result is 0, as for letters, and not the
        // largest value.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 0LL;
    }
    void quantityFields()
    {
        QFETCH(QString, text);
        QFETCH(long long, value);
        QCOMPARE(productionQtyFieldValue(text), value);
    }
};

TOVRA_TEST(ProductionStageStatusTest)

#include "production_stage_status_test.moc"
