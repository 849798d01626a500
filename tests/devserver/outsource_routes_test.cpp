#include "auth/sign_in_requests.h"
#include "dev_server.h"
#include "outsource/outsource_order_api.h"
#include "outsource/outsource_order_groups.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

#include <set>

namespace {

OutsourceOrderApi signedIn(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    return OutsourceOrderApi(reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0));
}

template <typename T>
QString refusal(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const OutsourceOrderError& error) {
        return error.message();
    }
    return {};
}

struct StandIn {
    devserver::DevServer server;
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0)))};
};

} // namespace

// The outsourcing client against the stand-in's seeded items and orders.
class OutsourceRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seedShowsEveryStateTheScreenShows()
    {
        StandIn standIn;
        const OutsourceOrderApi office = signedIn("O001", "office123");
        const OutsourceOrderListResult list = awaitTask(office.load());
        QVERIFY(!list.canDeleteOrder);
        QCOMPARE(list.currentUserName, QStringLiteral(u"林美玲"));
        QVERIFY(list.vendors.size() >= 3);
        const std::vector<OutsourceOrderGroup> groups = outsourceOrderGroups(list.items);
        bool unassigned = false;
        bool six = false;
        std::set<QString> processes;
        std::set<QString> vendors;
        for (const OutsourceOrderGroup& group : groups) {
            unassigned = unassigned || isOutsourceVendorUnassigned(group.first().vendorName);
            six = six || group.items.size() == 6;
            processes.insert(group.first().processName);
            vendors.insert(group.first().vendorName);
            QVERIFY(!group.first().controlNo.isEmpty() && !group.first().drawingNo.isEmpty());
        }
        QVERIFY(unassigned && six);
        QVERIFY(processes.size() >= 3 && vendors.size() >= 3);

        const std::vector<OutsourceOrderHistory> orders = awaitTask(office.loadHistory());
        QCOMPARE(orders.size(), std::size_t(3));
        std::set<QString> statuses;
        for (const OutsourceOrderHistory& order : orders) {
            statuses.insert(order.status);
            QCOMPARE(qsizetype(order.items.size()), order.controlNumbers.size());
            QCOMPARE(order.lineCount, qint64(order.items.size()));
        }
        QCOMPARE(statuses, (std::set<QString>{"awaiting_return", "completed", "printed"}));
    }

    void writesChangeTheLists()
    {
        StandIn standIn;
        const OutsourceOrderApi office = signedIn("O001", "office123");
        const OutsourceOrderApi admin = signedIn("A001", "admin123");
        QVERIFY(awaitTask(admin.load()).canDeleteOrder);
        const std::vector<OutsourceOrderItem> items = awaitTask(admin.load()).items;
        const QList<long long> chosen{items[1].id, items[0].id};

        QCOMPARE(refusal(office.deletePending(chosen)), QStringLiteral("outsource_order_delete_no_permission"));
        QCOMPARE(refusal(office.deleteHistory(1)), QStringLiteral("outsource_order_delete_no_permission"));
        awaitTask(admin.deletePending(chosen));
        QCOMPARE(awaitTask(admin.load()).items.size(), items.size() - 2);
        QCOMPARE(refusal(admin.deletePending(chosen)), QStringLiteral("outsource_order_item_not_pending"));

        awaitTask(office.markLabelsPrinted(3));
        const OutsourceOrderHistory marked = awaitTask(office.loadHistory()).front();
        QCOMPARE(marked.id, 3LL);
        QCOMPARE(marked.status, QStringLiteral("awaiting_return"));
        QVERIFY(!marked.labelPrintedAt.isEmpty());
        QCOMPARE(refusal(office.markLabelsPrinted(99)), QStringLiteral("outsource_order_label_print_failed"));

        awaitTask(admin.deleteHistory(3));
        QCOMPARE(awaitTask(admin.loadHistory()).size(), std::size_t(2));
        QCOMPARE(refusal(admin.deleteHistory(3)), QStringLiteral("outsource_order_delete_failed"));
    }

    void strangersAreRefused()
    {
        StandIn standIn;
        QCOMPARE(refusal(OutsourceOrderApi(QString()).load()), QStringLiteral("login_required"));
        QCOMPARE(refusal(signedIn("W001", "worker123").loadHistory()), QStringLiteral("outsource_order_no_permission"));
    }
};

TOVRA_TEST(OutsourceRoutesTest)
#include "outsource_routes_test.moc"
