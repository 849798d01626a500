#include "auth/sign_in_requests.h"
#include "dev_server.h"
#include "net/server_config.h"
#include "production/production_api.h"
#include "production/taipei_time.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

#include <map>

namespace {

ProductionApi signedIn(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    return ProductionApi(reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0), QStringLiteral("zh-TW"));
}

} // namespace

// The production client against the stand-in's running lathe and mill stages.
class ProductionRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void overdueActiveNamesEveryRunningStageWithItsStage()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionOverdueActiveResult result = awaitTask(signedIn("T001", "tech123").overdueActive());

        struct Expected {
            QString stage;
            QStringList reached;
            long long leastMinutes;
        };
        const std::map<long long, Expected> expected{
            {601, {"due", {"due"}, 3}},
            {602, {"delay10", {"due", "delay10"}, 14}},
            {603, {"overdue20", {"due", "delay10", "overdue20"}, 35}},
            {604, {"", {}, 0}},
        };
        QCOMPARE(result.runs.size(), expected.size());
        QCOMPARE(result.incompleteCount, 4LL);
        QCOMPARE(result.overdueCount, 3LL);
        for (const ProductionOverdueRun& run : result.runs) {
            QVERIFY(expected.count(run.runId));
            const Expected& want = expected.at(run.runId);
            QCOMPARE(run.reminderStage, want.stage);
            QCOMPARE(run.reachedStages, want.reached);
            // Minutes count from the stand-in's start; a slow run adds a few.
            QVERIFY(run.minutesAfterExpected >= want.leastMinutes && run.minutesAfterExpected < want.leastMinutes + 5);
            QCOMPARE(isExpectedEndReachedTaipei(run.expectedEndAt), !want.stage.isEmpty());
            QVERIFY(!run.controlNo.isEmpty() && !run.drawingNo.isEmpty() && !run.machineNo.isEmpty());
            QCOMPARE(run.stageNo, 1LL);
        }
    }

    void overdueActiveWantsASession()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        try {
            awaitTask(ProductionApi(QString(), QStringLiteral("zh-TW")).overdueActive());
            QFAIL("a request without a session was answered");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("login_required"));
        }
    }
};

TOVRA_TEST(ProductionRoutesTest)

#include "production_routes_test.moc"
