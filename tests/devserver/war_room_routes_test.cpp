#include "core/auth/sign_in_requests.h"
#include "core/net/http_client.h"
#include "core/net/query_encoding.h"
#include "core/net/server_config.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_status.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <set>

namespace {

template <typename T>
QString warRoomFailureKey(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const WarRoomApiException& error) {
        return error.messageKey;
    }
    return {};
}

} // namespace

// The war-room client against the stand-in's seeded machines.
class WarRoomRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seedsHoldEveryStateAndDepartment()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const WarRoomApi api = signedInApi<WarRoomApi>("A001", "admin123");
        const WarRoomDashboard dashboard = awaitTask(api.dashboard());
        QCOMPARE(dashboard.machines.size(), std::size_t(26));
        std::set<QString> groups;
        std::set<QString> kinds;
        std::set<WarRoomStatus> statuses;
        bool codeless = false;
        bool zero = false;
        bool negative = false;
        for (const WarRoomMachine& machine : dashboard.machines) {
            groups.insert(machine.statusGroup);
            kinds.insert(machine.kind);
            statuses.insert(warRoomStatusOf(machine.statusGroup));
            codeless = codeless || machine.code.isEmpty();
            zero = zero || machine.elapsedSeconds == 0;
            negative = negative || machine.elapsedSeconds < 0;
        }
        QCOMPARE(statuses.size(), std::size_t(7));
        QVERIFY(groups.count(QString()) && groups.count(QStringLiteral("calibrating")));
        QVERIFY(kinds.count(QStringLiteral("drill")) && kinds.count(QStringLiteral("grinder"))
                && kinds.count(QString()));
        QVERIFY(codeless && zero && negative);
        QVERIFY(dashboard.summary.production > 0 && dashboard.summary.awaitingResume > 0 && dashboard.summary.idle > 0);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(dashboard.serverTime)
                    .hasMatch());

        const WarRoomMachineDetail lathe = awaitTask(api.detail(QStringLiteral("LATHE_03")));
        QVERIFY(lathe.stageNo == Json("0"));
        QCOMPARE(lathe.recentAbnormals.size(), std::size_t(2));
        QVERIFY(lathe.recentAbnormals[0].isOpen && !lathe.recentAbnormals[1].isOpen);
        QVERIFY(awaitTask(api.detail(QStringLiteral("MILL_08"))).recentFaults.empty());
        QCOMPARE(awaitTask(api.detail(QStringLiteral("LATHE_05"))).recentFaults.size(), std::size_t(2));
    }

    void refusalsNameTheirKey()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        QCOMPARE(warRoomFailureKey(WarRoomApi(QStringLiteral("PHPSESSID=none"), QStringLiteral("zh-TW")).dashboard()),
                 QStringLiteral("login_required"));
        QCOMPARE(warRoomFailureKey(signedInApi<WarRoomApi>("W001", "worker123").dashboard()),
                 QStringLiteral("war_room_no_permission"));
        const WarRoomApi office = signedInApi<WarRoomApi>("O001", "office123");
        QCOMPARE(warRoomFailureKey(office.dashboard()), QString());
        QCOMPARE(warRoomFailureKey(office.detail(QStringLiteral("NOPE"))),
                 QStringLiteral("war_room_machine_not_found"));
        QCOMPARE(warRoomFailureKey(office.detail(QString())), QStringLiteral("war_room_machine_not_found"));

        // An action the client never sends, by hand.
        const PasswordLoginReply reply =
            awaitTask(postPasswordLogin(QStringLiteral("A001"), QStringLiteral("admin123"), false));
        const QByteArray cookie = reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0).toUtf8();
        const HttpReply unknown =
            awaitTask(Http::get(withQuery(ServerConfig::endpoint(QStringLiteral("/api/war_room_api.php")),
                                          {{QStringLiteral("action"), QStringLiteral("reset")}}),
                                {{QByteArrayLiteral("Cookie"), cookie}}, TimeLimit::whole(std::chrono::seconds(5))));
        QCOMPARE(jsonText(parseJson(unknown.body).value_or(Json()), "message_key"),
                 QStringLiteral("war_room_unknown_action"));
    }
};

TOVRA_TEST(WarRoomRoutesTest)
#include "war_room_routes_test.moc"
