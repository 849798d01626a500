#include "core/auth/sign_in_requests.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/net/json_read.h"
#include "core/outsource/outsource_order_api.h"
#include "core/outsource/outsource_order_groups.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_server.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

// Keeps only the name and value of the cookie: "a=b; Path=/" becomes "a=b". With no cookie in the
// reply the client gets an empty one, which the server answers with login_required, as
// strangersAreRefused shows.
OutsourceOrderApi signedInOutsource(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    return OutsourceOrderApi(reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0));
}

// Runs the task and returns the key it was refused with, or an empty string when it succeeded.
// Other exception types are not caught, so a broken connection or reply is not mistaken for a
// refusal.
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

} // namespace

// The outsourcing client against the stand-in's seeded items and orders.
class OutsourceRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Guards the seed that other tests build on, such as the group of six items that
    // aPrintedGroupBecomesAnOrder takes apart.
    void seedShowsEveryStateTheScreenShows()
    {
        StandIn standIn;
        const OutsourceOrderApi office = signedInOutsource("O001", "office123");
        const OutsourceOrderListResult list = awaitTask(office.load());
        QVERIFY(!list.canDeleteOrder);
        QCOMPARE(list.currentUserName, QStringLiteral(u"林美玲"));
        QVERIFY(list.vendors.size() >= 3);
        // Groups are made on the client from the flat list. The loop reads vendor and process from
        // a group's first item, as the items of a group belong together.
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
        // Sets drop repeats, so these count different processes and vendors, not groups.
        QVERIFY(processes.size() >= 3 && vendors.size() >= 3);

        const std::vector<OutsourceOrderHistory> orders = awaitTask(office.loadHistory());
        QCOMPARE(orders.size(), std::size_t(3));
        std::set<QString> statuses;
        for (const OutsourceOrderHistory& order : orders) {
            statuses.insert(order.status);
            // The casts bring both sides to one type, which QCOMPARE requires. The items, the
            // control numbers and the line count must agree on the number of lines.
            QCOMPARE(qsizetype(order.items.size()), order.controlNumbers.size());
            QCOMPARE(order.lineCount, qint64(order.items.size()));
        }
        QCOMPARE(statuses, (std::set<QString>{"awaiting_return", "completed", "printed"}));
    }

    // Tries deletion and label printing in turn on one server, so each step relies on what the one
    // before left behind.
    void writesChangeTheLists()
    {
        StandIn standIn;
        const OutsourceOrderApi office = signedInOutsource("O001", "office123");
        const OutsourceOrderApi admin = signedInOutsource("A001", "admin123");
        QVERIFY(awaitTask(admin.load()).canDeleteOrder);
        const std::vector<OutsourceOrderItem> items = awaitTask(admin.load()).items;
        const QList<long long> chosen{items[1].id, items[0].id};

        // The office asks while the items and the order still exist, so the missing right is the
        // only ground for refusal. Nothing may be removed, or the admin's deletion of the same ids
        // below would fail.
        QCOMPARE(refusal(office.deletePending(chosen)), QStringLiteral("outsource_order_delete_no_permission"));
        QCOMPARE(refusal(office.deleteHistory(1)), QStringLiteral("outsource_order_delete_no_permission"));
        awaitTask(admin.deletePending(chosen));
        QCOMPARE(awaitTask(admin.load()).items.size(), items.size() - 2);
        // The ids are gone after the first deletion, so a repeat gets a different key from the one
        // for a missing right.
        QCOMPARE(refusal(admin.deletePending(chosen)), QStringLiteral("outsource_order_item_not_pending"));

        awaitTask(office.markLabelsPrinted(3));
        const OutsourceOrderHistory marked = awaitTask(office.loadHistory()).front();
        QCOMPARE(marked.id, 3LL);
        QCOMPARE(marked.status, QStringLiteral("awaiting_return"));
        QVERIFY(!marked.labelPrintedAt.isEmpty());
        // The seed holds three orders and none has id 99, so an unknown order is refused instead
        // of being ignored.
        QCOMPARE(refusal(office.markLabelsPrinted(99)), QStringLiteral("outsource_order_label_print_failed"));

        awaitTask(admin.deleteHistory(3));
        QCOMPARE(awaitTask(admin.loadHistory()).size(), std::size_t(2));
        // Order 3 has just been deleted. An admin has the right, so the key now says that the
        // deletion failed, not that it was forbidden.
        QCOMPARE(refusal(admin.deleteHistory(3)), QStringLiteral("outsource_order_delete_failed"));
    }

    // Takes two items of a group of six from pending to an opened order, with the refused attempts
    // first. Those attempts must leave the items pending, or the valid call after them would be
    // refused.
    void aPrintedGroupBecomesAnOrder()
    {
        StandIn standIn;
        const OutsourceOrderApi office = signedInOutsource("O001", "office123");
        const OutsourceOrderListResult list = awaitTask(office.load());
        const std::vector<OutsourceOrderGroup> groups = outsourceOrderGroups(list.items);
        // Returns a copy of the first group with exactly that many items.
        const auto sized = [&groups](std::size_t size) {
            return *std::find_if(groups.begin(), groups.end(),
                                 [size](const OutsourceOrderGroup& group) { return group.items.size() == size; });
        };
        const OutsourceOrderGroup six = sized(6);
        const OutsourceOrderGroup other = sized(2);
        // Deliberately not in list order: the second item comes first, so the check of
        // controlNumbers below can tell whether the order keeps the sequence sent.
        const QList<long long> chosen{six.items[1].id, six.items[0].id};

        // One order covers one group only, so an item of the six together with one of another
        // group is refused.
        QCOMPARE(refusal(office.markPrinted({six.items[2].id, other.first().id}, QStringLiteral("V"),
                                            QStringLiteral("2026-03-07"), {}, {}, {}, {})),
                 QStringLiteral("outsource_order_group_mismatch"));
        // A vendor made of spaces counts as missing.
        QCOMPARE(
            refusal(office.markPrinted(chosen, QStringLiteral("  "), QStringLiteral("2026-03-07"), {}, {}, {}, {})),
            QStringLiteral("outsource_order_save_failed"));
        const long long orderId = awaitTask(
            office.markPrinted(chosen, QStringLiteral("V"), QStringLiteral("2026-03-07"), QStringLiteral("OS-9"),
                               QStringLiteral("2026-03-20"), QStringLiteral("H"), QStringLiteral("R")));
        // The seed has orders 1 to 3, so the next one is 4. The refused attempts used up no
        // number.
        QCOMPARE(orderId, 4LL);
        // Only the two chosen items leave the pending list; the other four of the group stay.
        QCOMPARE(awaitTask(office.load()).items.size(), list.items.size() - 2);
        // The items now belong to order 4, so they cannot be put on a second one.
        QCOMPARE(refusal(office.markPrinted(chosen, QStringLiteral("V"), QStringLiteral("2026-03-07"), {}, {}, {}, {})),
                 QStringLiteral("outsource_order_item_not_pending"));

        // The new order is expected at the front of the history, ahead of the seeded ones.
        OutsourceOrderHistory order = awaitTask(office.loadHistory()).front();
        QCOMPARE(order.id, orderId);
        QCOMPARE(order.status, QStringLiteral("printed"));
        QCOMPARE(order.vendorName, QStringLiteral("V"));
        QCOMPARE(order.processName, six.first().processName);
        QCOMPARE(order.processDate, QStringLiteral("2026-03-07"));
        QCOMPARE(order.orderNo, QStringLiteral("OS-9"));
        QCOMPARE(order.dueDate, QStringLiteral("2026-03-20"));
        QCOMPARE(order.handlerName, QStringLiteral("H"));
        QCOMPARE(order.remarks, QStringLiteral("R"));
        QCOMPARE(order.lineCount, 2LL);
        QCOMPARE(order.controlNumbers, QStringList({six.items[1].controlNo, six.items[0].controlNo}));
        QCOMPARE(order.items.size(), std::size_t(2));
        // Opening the order stamps its own printing time only; the label time stays empty until
        // markLabelsPrinted() below.
        QVERIFY(!order.printedAt.isEmpty() && order.labelPrintedAt.isEmpty());

        awaitTask(office.markLabelsPrinted(orderId));
        order = awaitTask(office.loadHistory()).front();
        QCOMPARE(order.status, QStringLiteral("awaiting_return"));
        QVERIFY(!order.labelPrintedAt.isEmpty());
    }

    // An empty refusal column means that the update is taken.
    void itemUpdatesStayWithinTheSourceQuantity_data()
    {
        QTest::addColumn<long long>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("within") << 1LL << "kg" << QString();
        QTest::newRow("zero") << 0LL << "PCS"
                              << "outsource_order_invalid_item";
        QTest::newRow("no unit") << 1LL << ""
                                 << "outsource_order_invalid_item";
    }
    // Sends three updates per row: the row's own, one beyond the source quantity and one for an
    // unknown item. The last two are refused whatever the row holds.
    void itemUpdatesStayWithinTheSourceQuantity()
    {
        QFETCH(long long, quantity);
        QFETCH(QString, unit);
        QFETCH(QString, refusal);
        StandIn standIn;
        const OutsourceOrderApi office = signedInOutsource("O001", "office123");
        const OutsourceOrderItem item = awaitTask(office.load()).items.front();
        // The leading :: is needed because the fetched column of the same name hides the helper
        // function here.
        QString refused = ::refusal(
            office.updateItem(item.id, QStringLiteral("W"), QStringLiteral("S"), quantity, unit, QStringLiteral("N")));
        QCOMPARE(refused, refusal);
        QCOMPARE(::refusal(office.updateItem(item.id, QStringLiteral("W"), QStringLiteral("S"), item.sourceQuantity + 1,
                                             QStringLiteral("PCS"), {})),
                 QStringLiteral("outsource_order_invalid_item"));
        QCOMPARE(::refusal(office.updateItem(99999, QStringLiteral("W"), {}, 1, QStringLiteral("PCS"), {})),
                 QStringLiteral("outsource_order_item_not_pending"));
        // In the "within" row the first update must survive the refused ones: quantity 1 and note
        // N, not sourceQuantity + 1 and an empty note. In the other rows the item keeps its
        // original values.
        const OutsourceOrderItem after = awaitTask(office.load()).items.front();
        QCOMPARE(after.id, item.id);
        QCOMPARE(after.vendorName, refusal.isEmpty() ? QStringLiteral("W") : item.vendorName);
        QCOMPARE(after.quantity, refusal.isEmpty() ? 1LL : item.quantity);
        QCOMPARE(after.itemNote, refusal.isEmpty() ? QStringLiteral("N") : item.itemNote);
    }

    // Every item, pending or on an opened order, is the batch of an outsourced step of that code
    // and name on an open order of its own: running while the vendor has it, completed once a
    // completed order brought it back.
    void everyItemIsAStepOfAnOrderOfItsOwn()
    {
        StandIn standIn;
        std::vector<std::pair<Json, std::string>> items; // the item and its opened order's status
        {
            // Items are copied inside this block so that the mutex is released before the requests
            // below, which the server has to answer.
            std::lock_guard lock(standIn.server.state().mutex);
            for (const Json& item : standIn.server.state().outsourcePending) {
                items.emplace_back(item, "");
            }
            for (const Json& order : standIn.server.state().outsourceOrders) {
                for (const Json& item : order["items"]) {
                    items.emplace_back(item, order["status"]);
                }
            }
        }
        std::set<std::string> orders;
        std::set<std::string> statuses;
        for (const auto& [item, status] : items) {
            statuses.insert(status);
            const std::string controlNo = item["control_no"];
            // insert() reports false for a control number already seen, which is how two items
            // sharing an order are caught.
            QVERIFY2(orders.insert(controlNo).second, controlNo.c_str());
            // A body that is not a JSON object becomes an empty one and fails at the check for
            // "job", which names the order.
            const Json order =
                parseJsonObject(
                    awaitTask(fetchJobDetail(QString::fromStdString(controlNo), QStringLiteral("zh-TW"))).body)
                    .value_or(Json::object());
            QVERIFY2(order.contains("job"), controlNo.c_str());
            QVERIFY2(order["job"]["drawing_no"] == item["drawing_no"], controlNo.c_str());
            QVERIFY2(order["job"]["current_process_code"] != "FORCE_CLOSED", controlNo.c_str());
            const Json* batch = nullptr;
            // Times are compared as text, which follows time order only while they share one
            // format. The mark starts at the job's creation and moves on with each completed
            // batch; a batch still running leaves it where it was.
            std::string previousEnd = order["job"]["created_at"]; // each batch after what it follows
            for (const Json& process : order["processes"]) {
                for (const Json& one : process["batches"]) {
                    // The batch id alone is not enough: its step must also have the item's process
                    // code and name.
                    if (one["id"] == item["process_batch_id"] && process["process_code"] == item["process_code"]
                        && process["process_name"] == item["process_name"]) {
                        batch = &one;
                    }
                    QVERIFY2(one["started_at"].get<std::string>() >= previousEnd, controlNo.c_str());
                    if (one["completed_at"].is_string()) {
                        previousEnd = one["completed_at"];
                    }
                }
            }
            QVERIFY2(batch, (controlNo + ": no such step's batch").c_str());
            QVERIFY2((*batch)["planned_qty"] == item["quantity"], controlNo.c_str());
            // Only a completed order expects a finished batch. Pending items, whose status is
            // empty, and the printed and awaiting ones expect it in progress.
            QVERIFY2((*batch)["status_code"] == (status == "completed" ? "已完成" : "進行中"), controlNo.c_str());
        }
        // Proves that each of the four cases was met, so the loop cannot pass because the seed
        // lacks one.
        QCOMPARE(statuses, (std::set<std::string>{"", "printed", "awaiting_return", "completed"}));
    }

    // Two different refusals: an empty cookie means nobody is signed in, while W001 is signed in
    // but has no right to outsourcing.
    void strangersAreRefused()
    {
        StandIn standIn;
        QCOMPARE(refusal(OutsourceOrderApi(QString()).load()), QStringLiteral("login_required"));
        QCOMPARE(refusal(signedInOutsource("W001", "worker123").loadHistory()),
                 QStringLiteral("outsource_order_no_permission"));
    }
};

TOVRA_TEST(OutsourceRoutesTest)
#include "outsource_routes_test.moc"
