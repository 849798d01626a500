#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/scoped_time_zone.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

namespace {

using Filters = QList<QPair<QString, QString>>;

// The stand-in's day: Taipei's, whatever the zone of the machine.
QString taipeiToday()
{
    // Starts from UTC so that the machine's zone plays no part: 20:00 UTC on the 1st is 04:00 on
    // the 2nd in Taipei, which gives the 2nd. The ISO form lets callers match it against the start
    // of paused_at.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Taipei")).date().toString(Qt::ISODate);
}

// Gives the listed records alone; a test that needs the totals or can_manage beside them calls
// abnormalHistory itself.
std::vector<Json> items(const ProductionApi& api, const Filters& filters)
{
    return jsonObjectList(awaitTask(api.abnormalHistory(filters)), "items");
}

// The first listed pause with that reason.
Json withReason(const std::vector<Json>& records, const char* code)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [code](const Json& record) { return jsonText(record, "reason_code") == code; });
    // No match gives an empty object instead of an error, so callers check a field of the result
    // before relying on it.
    return found == records.end() ? Json::object() : *found;
}

// Takes a callable and not a task, so that creating the task and waiting for it both happen inside
// the try. Returns the message key of a production refusal, or an empty text when the call goes
// through, which then fails the comparison with the expected key. Other exceptions pass on.
template <typename Call>
QString abnormalRefusalOf(Call call)
{
    try {
        call();
    } catch (const ProductionApiException& refused) {
        return refused.messageKey;
    }
    return QString();
}

} // namespace

// The abnormal history endpoints of the stand-in on the pauses of its production runs.
class ProductionAbnormalRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void historyFiltersByStatusControlNumberAndDay()
    {
        // At noon, when no seeded pause stands across midnight (those are counted by their share
        // since midnight: the war room's test at clock times across the day).
        const long long noon = taipeiTodayAt(12, 0);
        StandIn standIn(noon);
        standIn.server.holdClock(noon);
        const ProductionApi technician = signedInApi<ProductionApi>("T001", "tech123");
        // The limit of 200 is well above the 12 records, so the list is not cut and can be checked
        // against the totals.
        const Json all = awaitTask(technician.abnormalHistory({{"status", ""}, {"limit", "200"}}));
        const std::vector<Json> records = jsonObjectList(all, "items");
        QCOMPARE(records.size(), std::size_t(12));
        QVERIFY(!jsonFlag(all, "can_manage", FlagRule::TrueOnly));
        // Today's figures are those of the pauses that stood today.
        const QString today = taipeiToday();
        // The totals are worked out again from the list: pauses of 600 and 300 seconds that began
        // today must be reported as a count of 2 and 900 seconds.
        long long todayCount = 0;
        long long todaySeconds = 0;
        for (const Json& record : records) {
            if (jsonText(record, "paused_at").startsWith(today)) {
                ++todayCount;
                todaySeconds += jsonInt(record, "effective_pause_seconds");
            }
        }
        QCOMPARE(jsonInt(all, "today_abnormal_count"), todayCount);
        QCOMPARE(jsonInt(all, "today_abnormal_seconds"), todaySeconds);
        // Newest first, each with its order, machine and a unique id.
        QVERIFY(std::is_sorted(records.begin(), records.end(), [](const Json& left, const Json& right) {
            // Strictly later comes first, so two pauses with the same time may stand in either
            // order. Comparing the texts works as long as they share one format.
            return jsonText(left, "paused_at") > jsonText(right, "paused_at");
        }));
        QStringList ids;
        for (const Json& record : records) {
            ids << jsonText(record, "id");
            QVERIFY(!jsonText(record, "control_no").isEmpty());
            QVERIFY(!jsonText(record, "machine_code").isEmpty());
        }
        // Twelve ids must remain, so a repeated id would show as a smaller number.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 12);
        // Named as the machine list names it, in the technician's Indonesian.
        QCOMPARE(jsonText(withReason(records, "coolant_leak"), "machine_name"), QStringLiteral("Bubut 1"));

        // The 3 open and 9 closed pauses make up the 12 listed without a status.
        QCOMPARE(items(technician, {{"status", "open"}, {"limit", "200"}}).size(), std::size_t(3));
        QCOMPARE(items(technician, {{"status", "closed"}, {"limit", "200"}}).size(), std::size_t(9));
        QCOMPARE(items(technician, {{"status", ""}, {"limit", "3"}}).size(), std::size_t(3));
        // Part of a control number is enough for a match.
        QCOMPARE(items(technician, {{"status", ""}, {"q", "1102-021"}}).size(), std::size_t(5));
        // Both + and & have a meaning of their own in a URL query, so this text tries the client's
        // escaping as well as a search without a match.
        QVERIFY(items(technician, {{"status", ""}, {"q", "A+B&C"}}).empty());
        // Both bounds are the same day, so the filter has to include each of them to find the
        // pauses counted above.
        const std::vector<Json> ofToday = items(technician, {{"status", ""}, {"date_from", today}, {"date_to", today}});
        QCOMPARE(static_cast<long long>(ofToday.size()), todayCount);
        for (const Json& record : ofToday) {
            QVERIFY(jsonText(record, "paused_at").startsWith(today));
        }
    }

    void aManagerCorrectsAnEndedPauseWithAReasonAndTheTrailKeepsIt()
    {
        StandIn standIn;
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        const std::vector<Json> records = items(admin, {{"status", "closed"}});
        const long long id = jsonInt(withReason(records, "coolant_leak"), "id");
        QVERIFY(id > 0);
        // A reason of spaces counts as none.
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.updateAbnormal(id, "tool_wear", "", "", "  ")); }),
                 QStringLiteral("abnormal_history_manage_reason_required"));
        // The reason for the change is given here; what is refused is the code "other" with a
        // blank note.
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.updateAbnormal(id, "other", " ", "", "why")); }),
                 QStringLiteral("prod_abnormal_other_note_required"));
        const ProductionApi technician = signedInApi<ProductionApi>("T001", "tech123");
        // The arguments are complete, so it is the technician's account that is refused.
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(technician.updateAbnormal(id, "tool_wear", "", "", "why")); }),
                 QStringLiteral("abnormal_history_read_only"));

        // Note and reason are sent with spaces around them and are expected back without.
        awaitTask(admin.updateAbnormal(id, "tool_wear", " 漏 ", "清理", " 原因選錯 "));
        const Json detail = awaitTask(admin.abnormalDetail(id));
        QVERIFY(jsonFlag(detail, "can_manage", FlagRule::TrueOnly));
        const Json& item = detail["item"];
        QCOMPARE(jsonText(item, "reason_code"), QStringLiteral("tool_wear"));
        QCOMPARE(jsonText(item, "note"), QStringLiteral(u"漏"));
        const std::vector<Json> audits = jsonObjectList(item, "audits");
        // One entry, although four corrections were tried: the three refused ones leave no trail.
        QCOMPARE(audits.size(), std::size_t(1));
        QCOMPARE(jsonText(audits.front(), "reason"), QStringLiteral(u"原因選錯"));
        QCOMPARE(jsonText(audits.front(), "changed_by_name"), QStringLiteral(u"陳志明"));
        QVERIFY(!jsonText(audits.front(), "created_at").isEmpty());
    }

    void openPausesCanNeitherBeCorrectedNorDeleted()
    {
        StandIn standIn;
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        // Needs at least one seeded open pause, since front() must not be called on an empty list.
        const long long open = jsonInt(items(admin, {{"status", "open"}}).front(), "id");
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.deleteAbnormal(open)); }),
                 QStringLiteral("prod_abnormal_cannot_delete_open"));
        // Even a manager with a complete correction gets the read-only key while the pause is
        // open.
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.updateAbnormal(open, "tool_wear", "", "", "why")); }),
                 QStringLiteral("abnormal_history_read_only"));
        QCOMPARE(items(admin, {{"status", "open"}}).size(), std::size_t(3));
    }

    void aManagerDeletesAnEndedPauseOnce()
    {
        StandIn standIn;
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        const long long id = jsonInt(items(admin, {{"status", "closed"}}).front(), "id");
        const ProductionApi technician = signedInApi<ProductionApi>("T001", "tech123");
        // The technician tries first, while the pause still exists, so the refusal is about the
        // account and not about a missing record.
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(technician.deleteAbnormal(id)); }),
                 QStringLiteral("abnormal_history_read_only"));
        const Json reply = awaitTask(admin.deleteAbnormal(id));
        QCOMPARE(jsonText(reply, "message_key"), QStringLiteral("abnormal_history_delete_success"));
        // One of the 12 is gone, which also shows that the technician's try removed nothing.
        QCOMPARE(items(admin, {{"status", ""}}).size(), std::size_t(11));
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.deleteAbnormal(id)); }),
                 QStringLiteral("abnormal_history_delete_failed"));
        QCOMPARE(abnormalRefusalOf([&] { awaitTask(admin.abnormalDetail(id)); }),
                 QStringLiteral("abnormal_history_load_failed"));
    }

    // The history's "today" figures are Taipei's day, so a pause of today that is deleted leaves
    // them, also when the stand-in runs in another zone.
    void todaysCountDropsWhenOneOfTodaysPausesIsDeleted()
    {
        ScopedTimeZone zone("America/Los_Angeles");
        StandIn standIn;
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        const QString controlNo = QStringLiteral("JC20261105-031");
        const QString machine = QStringLiteral("LATHE_03");
        // Makes a pause of its own, so the test does not depend on a seeded one having begun
        // today.
        awaitTask(admin.startAbnormal(controlNo, 601, machine, QStringLiteral("tool_break"), QString(),
                                      QStringLiteral("abnormal-601-1")));
        // Resuming ends the pause; while open it would be missing from the closed list and could
        // not be deleted.
        awaitTask(admin.resumeAbnormal(controlNo, 601, machine, QStringLiteral("resume-601-1"), QString()));
        const Json before = awaitTask(admin.abnormalHistory({{QStringLiteral("status"), QStringLiteral("closed")}}));
        // The list is newest first, so the pause just ended is expected at the front; the next
        // check makes sure it is one of today's.
        const Json newest = jsonObjectList(before, "items").front();
        QVERIFY(jsonText(newest, "paused_at").startsWith(taipeiToday()));
        awaitTask(admin.deleteAbnormal(jsonInt(newest, "id")));
        const Json after = awaitTask(admin.abnormalHistory({{QStringLiteral("status"), QStringLiteral("closed")}}));
        // Compared with the count before the deletion, so the number of seeded pauses of today
        // does not matter.
        QCOMPARE(jsonInt(after, "today_abnormal_count"), jsonInt(before, "today_abnormal_count") - 1);
    }
};

TOVRA_TEST(ProductionAbnormalRoutesTest)
#include "production_abnormal_routes_test.moc"
