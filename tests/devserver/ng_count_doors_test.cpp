#include "core/exception/exception_api.h"
#include "core/field_work/offline_work_order.h"
#include "core/jobs/batch_request_sender.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/ng_count_doors.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

const QString kRunOrder = QStringLiteral("JC20261105-033");    // run 603 started for 80, no NG on it
const QString kSetupOrder = QStringLiteral("JC20261102-021");  // a stage of a setup under way
const QString kSampleOrder = QStringLiteral("JC20261107-043"); // a sample under way
const QString kOfflineOrder = QStringLiteral("JC20261110-031");
const QString kBatchOrder = QStringLiteral("JC20261020-001"); // batch 5004 finished

// What a door stores, as the stand-in holds it: the order's work and its job.
QString storedOf(devserver::DevServer& server, const QString& controlNo)
{
    std::lock_guard lock(server.state().mutex);
    const std::string key = controlNo.toStdString();
    const Json& work = server.state().machineWork.contains(key) ? server.state().machineWork[key] : Json();
    const Json& job = server.state().jobs.contains(key) ? server.state().jobs[key] : Json();
    return QString::fromStdString(Json{{"work", work}, {"job", job}}.dump());
}

// The refusal's key or message; empty when the write was taken.
template <typename T>
QString refusalOf(QCoro::Task<T>&& request)
{
    try {
        awaitTask(std::move(request));
    } catch (const ApiError& refused) {
        return refused.messageKey;
    }
    return QString();
}

QString refusalOf(const BatchReply& reply)
{
    return reply.applied() ? QString() : QStringLiteral("refused");
}

// One NG door against the stand-in: its limit as the stand-in holds it, what must be there before
// the write (a record to correct, a batch to end: sent through the clients), and the write of
// `count` NG pieces on what was readied.
struct NgDoor {
    QString controlNo;
    std::function<long long()> limit;
    std::function<Json()> ready;
    std::function<QString(long long count, const Json& readied)> write;
};

template <typename Api>
long long reasonOf(const Api& api)
{
    for (const Json& option : awaitTask(api.ngOptions())) {
        if (!jsonFlag(option, "is_other", FlagRule::TrueOnly)) {
            return jsonInt(option, "id");
        }
    }
    return 0;
}

ProductionApi productionAdmin()
{
    return signedInApi<ProductionApi>("A001", "admin123");
}

SetupApi setupTechnician()
{
    return signedInApi<SetupApi>("T001", "tech123");
}

// A record of 1 piece on run 603, for a correction to change.
Json bookedOnRun603()
{
    const ProductionApi api = productionAdmin();
    const ProductionPayload added =
        awaitTask(api.addNg(productionGate(kRunOrder), ngQty(1), ngEntry(reasonOf(api), 603), {}));
    return added.ngRecords.back();
}

// A record of 1 piece on the setup's stage.
Json bookedOnTheStage()
{
    const SetupApi api = setupTechnician();
    const SetupPayload added = awaitTask(api.addNg(setupGate(kSetupOrder), ngQty(1), ngEntry(reasonOf(api)), {}));
    return added.ngRecords.back();
}

long long setupRoom(const QString& controlNo)
{
    return setupNgCount(awaitTask(setupTechnician().lookup(controlNo))).room().value_or(-1);
}

// A setup order's NG entry: its stage's, or its sample's.
NgDoor setupEntry(const QString& controlNo)
{
    return {controlNo, [controlNo] { return setupRoom(controlNo); }, [] { return Json(); },
            [controlNo](long long count, const Json&) {
                const SetupApi api = setupTechnician();
                return refusalOf(api.addNg(setupGate(controlNo), ngQty(count), ngEntry(reasonOf(api)), {}));
            }};
}

const auto kRun603 = [] { return 80LL; };
const auto kNothing = [] { return Json(); };

BatchRequestHabits offlineHabits()
{
    return BatchRequestHabits::offline(OperationScope::Area2Offline);
}

// A batch of 20 started on the off-line step: its entry.
Json startedBatch()
{
    const QString cookie = standInCookie("T001", "tech123");
    awaitTask(sendBatchRequest(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 20), cookie, offlineHabits()));
    const OfflineWorkOrder order =
        OfflineWorkOrder::fromReply(awaitTask(fetchOfflineJobDetail(kOfflineOrder, QStringLiteral("zh-TW"), cookie)));
    return offlineActiveBatch(order.processWithId(3013).value_or(Json::object())).value_or(Json());
}

const std::map<QString, NgDoor>& ngDoors()
{
    static const std::map<QString, NgDoor> doors{
        {"production entry",
         {kRunOrder, kRun603, kNothing,
          [](long long count, const Json&) {
              const ProductionApi api = signedInApi<ProductionApi>("W001", "worker123");
              return refusalOf(api.addNg(productionGate(kRunOrder), ngQty(count), ngEntry(reasonOf(api), 603), {}));
          }}},
        {"production correction",
         {kRunOrder, kRun603, bookedOnRun603,
          [](long long count, const Json& record) {
              return refusalOf(productionAdmin().updateNg(
                  productionGate(kRunOrder), productionRecord(kRunOrder, jsonInt(record, "id")), ngQty(count)));
          }}},
        {"production completion",
         {kRunOrder, kRun603, kNothing,
          [](long long count, const Json&) {
              return refusalOf(productionAdmin().completeRun(productionGate(kRunOrder), 603, 80, ngQty(count)));
          }}},
        {"setup stage entry", setupEntry(kSetupOrder)},
        {"sample entry", setupEntry(kSampleOrder)},
        {"NG module correction, production record",
         {kRunOrder, kRun603, bookedOnRun603,
          [](long long count, const Json& record) {
              return refusalOf(signedInApi<ExceptionApi>("A001", "admin123")
                                   .updateQuantity(productionGate(kRunOrder),
                                                   productionRecord(kRunOrder, jsonInt(record, "id")), ngQty(count),
                                                   {}));
          }}},
        {"NG module correction, setup record",
         {kSetupOrder, [] { return setupRoom(kSetupOrder); }, bookedOnTheStage,
          [](long long count, const Json& record) {
              return refusalOf(signedInApi<ExceptionApi>("A001", "admin123")
                                   .updateQuantity(setupGate(kSetupOrder),
                                                   setupRecord(kSetupOrder, jsonInt(record, "id")), ngQty(count), {}));
          }}},
        {"off-line batch end",
         {kOfflineOrder, [] { return 20LL; }, startedBatch,
          [](long long count, const Json& batch) {
              return refusalOf(awaitTask(
                  sendBatchRequest(completeBatchBody(productionGate(kOfflineOrder), NgOrder::production(kOfflineOrder),
                                                     jsonMember(batch, "id"), ngQty(count)),
                                   standInCookie("T001", "tech123"), offlineHabits())));
          }}},
        {"work-order batch correction",
         {kBatchOrder, [] { return 40LL; }, kNothing,
          [](long long count, const Json&) {
              return refusalOf(awaitTask(sendBatchRequest(
                  editBatchBody(productionGate(kBatchOrder), NgOrder::production(kBatchOrder), 5004, 40, ngQty(count)),
                  standInCookie("A001", "admin123"), BatchRequestHabits::detail())));
          }}},
    };
    return doors;
}

} // namespace

// Every door that stores an NG count, on the stand-in: above the limit refused with nothing
// stored, at the limit taken once; 0 is refused where a record must keep pieces (an entry, a
// correction) and taken where it says "no NG" (a completion, a batch's end or correction).
class NgCountDoorsTest : public QObject {
    Q_OBJECT
private slots:
    // The table has a door for every door of the shared list, which every door of the code is on.
    void theTableHasEveryDoor()
    {
        QStringList doors;
        for (const auto& [name, door] : ngDoors()) {
            doors << name;
        }
        QStringList listed = ngCountDoorNames();
        listed.sort();
        QCOMPARE(doors, listed);
    }

    void everyDoorJudgesTheCountAgainstWhatWasProcessed_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<int>("beyond"); // added to the limit; -1: a count of 0
        QTest::addColumn<bool>("taken");
        for (const NgCountDoor& door : ngCountDoors()) {
            const QByteArray name = door.name.toUtf8();
            QTest::addRow("%s, above the limit", name.constData()) << door.name << 1 << false;
            QTest::addRow("%s, at the limit", name.constData()) << door.name << 0 << true;
            QTest::addRow("%s, 0", name.constData()) << door.name << -1 << (door.zero == NgZeroCount::noNg);
        }
    }
    void everyDoorJudgesTheCountAgainstWhatWasProcessed()
    {
        QFETCH(QString, door);
        QFETCH(int, beyond);
        QFETCH(bool, taken);
        StandIn standIn;
        QVERIFY(standIn.port > 0);
        const auto found = ngDoors().find(door);
        QVERIFY2(found != ngDoors().end(), "a door of the list the table has no row for");
        const NgDoor& judged = found->second;
        const long long limit = judged.limit();
        QVERIFY(limit > 1);
        const Json readied = judged.ready();
        const long long count = beyond < 0 ? 0 : limit + beyond;
        const QString before = storedOf(standIn.server, judged.controlNo);
        const QString refusal = judged.write(count, readied);
        const QString after = storedOf(standIn.server, judged.controlNo);
        if (taken) {
            QCOMPARE(refusal, QString());
            QVERIFY(after != before);
        } else {
            QVERIFY2(!refusal.isEmpty(), "refused");
            QCOMPARE(after, before);
        }
    }
};

TOVRA_TEST(NgCountDoorsTest)
#include "ng_count_doors_test.moc"
