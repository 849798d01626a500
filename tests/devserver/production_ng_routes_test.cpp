/*
 * Checks production NG through the client: the reasons offered, and records that are registered,
 * corrected, voided or refused. The tests start a server of their own, point the client at its
 * port and then sign in, in that order, because the sign-in already needs the address. Writes
 * return the order's whole production state, in which the tests look up the record they touched.
 * Most work on one seeded order with four NG records, while the limit on pieces is tried on
 * another order.
 */
#include "core/auth/sign_in_requests.h"
#include "core/net/server_config.h"
#include "core/production/production_api.h"
#include "core/production/production_run_completion.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

namespace {

// Runs the call and returns the message key of a production refusal, or an empty text when nothing
// was refused. Other exceptions pass on to the caller.
QString ngRefusalOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ProductionApiException& refused) {
        return refused.messageKey;
    }
    return QString();
}

// Finds a record by id, or gives null. The pointer leads into the payload, so it holds only while
// that payload lives and its records are not replaced: look the record up again after assigning a
// new state to the same variable.
const Json* recordOf(const ProductionPayload& payload, long long id)
{
    for (const Json& record : payload.ngRecords) {
        if (jsonInt(record, "id") == id) {
            return &record;
        }
    }
    return nullptr;
}

// The order runs as run 604 in stage 1. Of its seeded records the tests use 951, which can be
// voided, 953, which is voided already, and 954, which is locked.
const QString kRunning = QStringLiteral("JC20261105-034");

} // namespace

// The production NG of the stand-in: reasons, and records registered, corrected and voided on
// the order's production state.
class ProductionNgRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void theReasonsAreTheActiveProductionOnes()
    {
        devserver::DevServer server;
        // The port comes from start(), so the server has to be up before the URL is built.
        // Declared after the server, the URL is undone first when the test ends.
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        QStringList names;
        QList<long long> others;
        for (const Json& option : awaitTask(signedInApi<ProductionApi>("W001", "worker123").ngOptions())) {
            names << jsonText(option, "name");
            if (jsonFlag(option, "is_other", FlagRule::TrueOnly)) {
                others << jsonInt(option, "id");
            }
        }
        // The order of the names is checked along with the names.
        QCOMPARE(names, (QStringList{"刮傷", "毛邊", "崩牙", QStringLiteral(u"其他（請說明）")}));
        // Reason 10 is the one that asks for a note; the tests below use it by this id.
        QCOMPARE(others, QList<long long>{10});
    }

    void theSeededRunShowsVoidableVoidedAndLockedRecords()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionPayload order = awaitTask(signedInApi<ProductionApi>("W001", "worker123").lookup(kRunning));
        QCOMPARE(order.ngRecords.size(), std::size_t(4));
        const Json* voided = recordOf(order, 953);
        QVERIFY(voided);
        QVERIFY(jsonFlag(*voided, "is_voided", FlagRule::TrueOnly));
        QCOMPARE(jsonInt(*voided, "quantity"), 0LL);
        // A voided record counts 0 pieces but still shows the 3 it was entered with.
        QCOMPARE(jsonInt(*voided, "display_quantity"), 3LL);
        QVERIFY(jsonFlag(*recordOf(order, 951), "can_void", FlagRule::TrueOnly));
        QVERIFY(jsonFlagOff(*recordOf(order, 954), "can_void", FlagRule::TrueOnly));
        // The right to correct depends on the account: the same order gives it to A001 and not to
        // W001.
        QVERIFY(!order.canEditNg);
        QVERIFY(awaitTask(signedInApi<ProductionApi>("A001", "admin123").lookup(kRunning)).canEditNg);
    }

    void aRegisteredRecordIsCorrectedAndVoidedOnTheRunningRun()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        ProductionPayload order =
            awaitTask(admin.addNg(productionGate(kRunning), ngQty(2), ngEntry(10), QStringLiteral("夾治具鬆動")));
        // A copy, because the state it comes from is replaced below. The new record is expected
        // last in the list.
        const Json added = order.ngRecords.back();
        const long long id = jsonInt(added, "id");
        QVERIFY(id > 954);
        // The entry names no run, so the server fills in the running one with its stage and
        // machine.
        QCOMPARE(jsonInt(added, "production_run_id"), 604LL);
        QCOMPARE(jsonInt(added, "stage_no"), 1LL);
        QCOMPARE(jsonText(added, "machine_no"), QStringLiteral("MILL_03"));
        QCOMPARE(jsonText(added, "option_name"), QStringLiteral(u"其他（請說明）"));
        QCOMPARE(jsonText(added, "created_by_name").isEmpty(), false);
        QVERIFY(jsonFlag(added, "can_void", FlagRule::TrueOnly));

        // The new number replaces the old one: 2 pieces become 5, not 7.
        order = awaitTask(admin.updateNg(productionGate(kRunning), productionRecord(kRunning, id), ngQty(5)));
        QCOMPARE(jsonInt(*recordOf(order, id), "quantity"), 5LL);
        QCOMPARE(jsonInt(*recordOf(order, id), "display_quantity"), 5LL);

        order = awaitTask(admin.voidNg(productionGate(kRunning), productionRecord(kRunning, id)));
        const Json* voided = recordOf(order, id);
        QVERIFY(jsonFlag(*voided, "is_voided", FlagRule::TrueOnly));
        QCOMPARE(jsonInt(*voided, "quantity"), 0LL);
        // What stays on show is the corrected 5, not the 2 first registered.
        QCOMPARE(jsonInt(*voided, "display_quantity"), 5LL);
        // The looked-up order keeps it.
        QCOMPARE(awaitTask(admin.lookup(kRunning)).ngRecords.size(), std::size_t(5));
    }

    void registeredNgIsBookedToTheRunItNames_data()
    {
        QTest::addColumn<long long>("named"); // 0: no run named
        QTest::addColumn<long long>("bookedRun");
        QTest::addColumn<long long>("bookedStage");
        QTest::newRow("stage 2's run") << 701LL << 701LL << 2LL;
        QTest::newRow("stage 1's run") << 604LL << 604LL << 1LL;
        // With runs 604 and 701 both active, an entry that names none goes to stage 1.
        QTest::newRow("none named: the first that runs") << 0LL << 604LL << 1LL;
    }
    void registeredNgIsBookedToTheRunItNames()
    {
        QFETCH(long long, named);
        QFETCH(long long, bookedRun);
        QFETCH(long long, bookedStage);
        devserver::DevServer server;
        {
            // Stage 2 of the order runs too, as run 701.
            std::lock_guard lock(server.state().mutex);
            // The state is changed under its mutex, and the block ends before the server starts,
            // so the lock is free again by the time requests come in.
            devserver::Json& stages = server.state().machineWork[kRunning.toStdString()]["production"]["stages"];
            // A full copy of stage 1, so changing it leaves the original as it was.
            devserver::Json second = stages[0];
            second["stage_no"] = 2;
            // The copy still carries the run id of stage 1. Without a new one the two runs could
            // not be told apart, and the stage number has to change in the run as well as in the
            // stage.
            second["active_run"]["id"] = 701;
            second["active_run"]["stage_no"] = 2;
            stages.push_back(second);
        }
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        // The table writes 0 for "no run named"; the client expects an empty optional for that.
        const std::optional<long long> runId = named > 0 ? std::optional<long long>(named) : std::nullopt;
        const ProductionPayload order = awaitTask(
            admin.addNg(productionGate(kRunning), ngQty(2), ngEntry(10, runId), QStringLiteral("夾治具鬆動")));
        const Json added = order.ngRecords.back();
        QCOMPARE(jsonInt(added, "production_run_id"), bookedRun);
        QCOMPARE(jsonInt(added, "stage_no"), bookedStage);
    }

    void ngNamingARunThatDoesNotRunIsRefused()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        QCOMPARE(ngRefusalOf([&] {
                     // Run 603 belongs to another order, JC20261105-033, so a run id is not
                     // accepted just because it exists elsewhere.
                     awaitTask(admin.addNg(productionGate(kRunning), ngQty(2), ngEntry(10, 603),
                                           QStringLiteral("夾治具鬆動")));
                 }),
                 QStringLiteral("prod_no_active_run"));
    }

    // Run 603 of JC20261105-033 was started for 80 pieces: NG beyond them is refused and nothing
    // is stored, up to them it is booked.
    void ngAboveWhatTheRunWasStartedForIsRefusedAndNothingStored()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi worker = signedInApi<ProductionApi>("W001", "worker123");
        const QString overdue = QStringLiteral("JC20261105-033");
        // Later counts are taken relative to this one, so they hold whatever number of records the
        // order starts with.
        const std::size_t before = awaitTask(worker.lookup(overdue)).ngRecords.size();
        QCOMPARE(
            ngRefusalOf([&] { awaitTask(worker.addNg(productionGate(overdue), ngQty(200), ngEntry(5, 603), {})); }),
            QStringLiteral("prod_ng_exceeds_processed"));
        QCOMPARE(awaitTask(worker.lookup(overdue)).ngRecords.size(), before);
        // 79 of the 80 pieces are booked, which leaves room for one.
        QCOMPARE(awaitTask(worker.addNg(productionGate(overdue), ngQty(79), ngEntry(5, 603), {})).ngRecords.size(),
                 before + 1);
        // The limit is on the sum and not on the single entry: 79 and 2 make 81, one too many. No
        // run is named from here on, and the pieces still count towards run 603.
        QCOMPARE(ngRefusalOf([&] { awaitTask(worker.addNg(productionGate(overdue), ngQty(2), ngEntry(5), {})); }),
                 QStringLiteral("prod_ng_exceeds_processed"));
        // 79 and 1 make exactly 80, which is still allowed.
        QCOMPARE(awaitTask(worker.addNg(productionGate(overdue), ngQty(1), ngEntry(5), {})).ngRecords.size(),
                 before + 2);
        const ProductionPayload after = awaitTask(worker.lookup(overdue));
        QCOMPARE(after.ngRecords.size(), before + 2);
        // The sum confirms that both accepted entries went to run 603 and that neither refused one
        // did.
        QCOMPARE(productionRunNgSum(after.ngRecords, 603), 80LL);
    }

    void writesTheServerRefuses_data()
    {
        QTest::addColumn<QString>("account");
        // The column holds a std::function, so the rows wrap their lambdas in Write: a bare lambda
        // has a type of its own and would not match the column.
        QTest::addColumn<std::function<void(const ProductionApi&)>>("write");
        QTest::addColumn<QString>("key");
        using Write = std::function<void(const ProductionApi&)>;
        QTest::newRow("inactive reason") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.addNg(productionGate(kRunning), ngQty(1), ngEntry(8), {}));
        }) << "setup_ng_reason_required";
        // Reason 1 exists but belongs to setup, and gets the same answer as the inactive reason 8.
        QTest::newRow("a setup reason") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.addNg(productionGate(kRunning), ngQty(1), ngEntry(1), {}));
        }) << "setup_ng_reason_required";
        QTest::newRow("no pieces") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.addNg(productionGate(kRunning), ngQty(0), ngEntry(5), {}));
        }) << "setup_ng_qty_invalid";
        // A note of one space counts as no note.
        QTest::newRow("other without a note") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.addNg(productionGate(kRunning), ngQty(1), ngEntry(10), QStringLiteral(" ")));
        }) << "setup_ng_note_required";
        QTest::newRow("no running run") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.addNg(productionGate(QStringLiteral("JC20261028-011")), ngQty(1), ngEntry(5), {}));
        }) << "prod_no_active_run";
        // Record 951 can be corrected by A001, so this refusal is about the account.
        QTest::newRow("correction without the right") << "W001" << Write([](const ProductionApi& api) {
            awaitTask(api.updateNg(productionGate(kRunning), productionRecord(kRunning, 951), ngQty(1)));
        }) << "prod_ng_edit_no_permission";
        QTest::newRow("correction of a voided record") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.updateNg(productionGate(kRunning), productionRecord(kRunning, 953), ngQty(1)));
        }) << "ng_already_voided";
        // Correcting to 0 is no way to take a record back; voiding is the call for that.
        QTest::newRow("correction to 0") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.updateNg(productionGate(kRunning), productionRecord(kRunning, 951), ngQty(0)));
        }) << "setup_ng_qty_invalid";
        QTest::newRow("correction of no record") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.updateNg(productionGate(kRunning), productionRecord(kRunning, 99999), ngQty(1)));
        }) << "job_not_found";
        QTest::newRow("void twice") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.voidNg(productionGate(kRunning), productionRecord(kRunning, 953)));
        }) << "ng_already_voided";
        // A001 may void other records of this order, so the refusal comes from the lock on 954 and
        // not from the account.
        QTest::newRow("void of a locked record") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.voidNg(productionGate(kRunning), productionRecord(kRunning, 954)));
        }) << "ng_void_no_permission";
        // Record 951 exists, but under the other order. The server must look for it within the
        // order named and not by its id alone.
        QTest::newRow("void of another order's record") << "A001" << Write([](const ProductionApi& api) {
            awaitTask(api.voidNg(productionGate(QStringLiteral("JC20261105-031")),
                                 productionRecord(QStringLiteral("JC20261105-031"), 951)));
        }) << "exc_not_found";
    }
    void writesTheServerRefuses()
    {
        QFETCH(QString, account);
        QFETCH(std::function<void(const ProductionApi&)>, write);
        QFETCH(QString, key);
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = account == QLatin1String("A001") ? signedInApi<ProductionApi>("A001", "admin123")
                                                                   : signedInApi<ProductionApi>("W001", "worker123");
        // An accepted write gives an empty key, which fails here, since the rows all expect one.
        QCOMPARE(ngRefusalOf([&] { write(api); }), key);
        // Nothing changed.
        const ProductionPayload order = awaitTask(api.lookup(kRunning));
        QCOMPARE(order.ngRecords.size(), std::size_t(4));
        // Record 951 is the target of several rows, so its 2 pieces show that a refused correction
        // left it alone.
        QCOMPARE(jsonInt(*recordOf(order, 951), "quantity"), 2LL);
    }
};

TOVRA_TEST(ProductionNgRoutesTest)
#include "production_ng_routes_test.moc"
