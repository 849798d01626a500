/*
 * Checks how fault data from the server turns into records, and which rights and text keys the
 * fault screens rely on. JSON passes through the fromJson functions, which accept numbers as text
 * and skip entries of the wrong shape but are strict about flags and status words. The tests feed
 * them odd input and expect defaults rather than errors. The rights tests build a session from a
 * role and a list of keys and ask the three permission functions about it.
 */
#include "core/auth/machine_fault_rights.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/machine_fault/machine_fault_record.h"
#include "core/machine_fault/machine_fault_text_keys.h"
#include "core/machine_fault/machine_fault_time_summary.h"
#include "support/session_with_rights.h"
#include "support/test_registry.h"

#include <QTest>

#include <set>
#include <string>

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

} // namespace

class MachineFaultRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Only the JSON boolean true counts as active. Numbers and texts that look like true give
    // false, and so does a document that is null instead of an object.
    void activeIsOnlyTheJsonTrue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("true") << QByteArray(R"({"active":true})") << true;
        QTest::newRow("1") << QByteArray(R"({"active":1})") << false;
        QTest::newRow("\"1\"") << QByteArray(R"({"active":"1"})") << false;
        QTest::newRow("\"true\"") << QByteArray(R"({"active":"true"})") << false;
        QTest::newRow("null object") << QByteArray("null") << false;
    }
    void activeIsOnlyTheJsonTrue()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        QCOMPARE(MachineFaultInfo::fromJson(Json::parse(json.toStdString())).active, active);
    }

    void startedDisplayCutsToTheMinute_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("shown");
        // The blanks around the text are trimmed before it is cut to 16 characters. In the other
        // order the leading blank would cost the last digit of the minute.
        QTest::newRow("seconds") << QByteArray(R"({"fault_started_at":" 2026-03-03 08:15:42 "})") << "2026-03-03 08:15";
        QTest::newRow("minutes") << QByteArray(R"({"fault_started_at":"2026-03-03 08:15"})") << "2026-03-03 08:15";
        // Text shorter than 16 characters is kept whole.
        QTest::newRow("short") << QByteArray(R"({"fault_started_at":"08:15"})") << "08:15";
        QTest::newRow("null") << QByteArray(R"({"fault_started_at":null})") << "";
    }
    void startedDisplayCutsToTheMinute()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, shown);
        QCOMPARE(MachineFaultInfo::fromJson(Json::parse(json.toStdString())).startedDisplay(), shown);
    }

    void recordReadsLeniently()
    {
        // Each odd value stands for one rule: ids and stage numbers may be text, a numeric name
        // becomes text, and photo entries that are no objects are dropped.
        const MachineFaultRecord record = MachineFaultRecord::fromJson(parsed(R"({
            "id":"42","machine_code":"LATHE_01","machine_name":12,"status":"active",
            "maintenance_status":"Completed","fault_started_at":"2026-03-03 08:15:42","related_stage_no":"3",
            "repair_date":"2026-03-04 10:00:00","photos":[1,{"id":5,"photo_type":"repair","original_name":"a.jpg"},"x"]
        })"));
        QCOMPARE(record.id, 42LL);
        QCOMPARE(record.machineName, QStringLiteral("12"));
        // "Completed" with a capital is not the exact word, so the record stays pending.
        QCOMPARE(record.maintenanceStatus, QStringLiteral("pending"));
        QVERIFY(record.isActive());
        QCOMPARE(record.relatedStageNo, 3LL);
        QCOMPARE(MachineFaultRecord::formatWhen(record.faultStartedAt), QStringLiteral("2026-03-03 08:15"));
        // The repair date shows the day alone, while formatWhen above keeps hours and minutes.
        QCOMPARE(record.repairDateDisplay(), QStringLiteral("2026-03-04"));
        // An absent clearing time stays unset instead of becoming an empty text.
        QVERIFY(!record.faultClearedAt);
        QCOMPARE(record.photos.size(), std::size_t(1));
        QCOMPARE(record.photos.front().id, 5LL);
        QCOMPARE(record.photos.front().photoType, QStringLiteral("repair"));
    }

    void lenientIntegers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<long long>("stage");
        QTest::newRow("text 3") << QByteArray(R"({"related_stage_no":"3"})") << 3LL;
        // A number written with a fraction part is not taken as an integer, even if it is whole:
        // 3.0 gives 0, whereas the text "3" in the row above gives 3.
        QTest::newRow("3.0") << QByteArray(R"({"related_stage_no":3.0})") << 0LL;
        QTest::newRow("12.5") << QByteArray(R"({"related_stage_no":12.5})") << 0LL;
        QTest::newRow("x") << QByteArray(R"({"related_stage_no":"x"})") << 0LL;
        QTest::newRow("empty") << QByteArray(R"({"related_stage_no":""})") << 0LL;
        // The value does not fit 64 bits and gives 0, not a wrapped or clamped number.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"related_stage_no":99999999999999999999})") << 0LL;
    }
    void lenientIntegers()
    {
        QFETCH(QByteArray, json);
        QFETCH(long long, stage);
        QCOMPARE(MachineFaultRecord::fromJson(Json::parse(json.toStdString())).relatedStageNo, stage);
    }

    // A missing status also reads as pending, so an incomplete reply cannot make a repair look
    // finished.
    void maintenanceCompletedOnlyByTheExactWord()
    {
        QCOMPARE(MachineFaultRecord::fromJson(parsed(R"({"maintenance_status":"completed"})")).maintenanceStatus,
                 QStringLiteral("completed"));
        QCOMPARE(MachineFaultRecord::fromJson(parsed("{}")).maintenanceStatus, QStringLiteral("pending"));
    }

    void timeSummaryReadsItsLists()
    {
        // Item 1 has still_open as the number 1, which does not count, so its status "cleared"
        // decides. Item 2 has the boolean true and is active despite the same status. The 7 is
        // dropped, and by_machine is an object instead of a list and therefore reads as empty.
        const MachineFaultTimeSummary summary = MachineFaultTimeSummary::fromJson(parsed(R"({
            "summary":{"fault_count":"4","cleared_seconds":3660,"active_machine_count":1},
            "items":[{"id":1,"status":"cleared","still_open":1,"duration_seconds":60},
                     {"id":2,"status":"cleared","still_open":true},7],
            "by_machine":{"machine_code":"LATHE_01"}
        })"));
        QCOMPARE(summary.faultCount, 4LL);
        QCOMPARE(summary.clearedSeconds, 3660LL);
        QCOMPARE(summary.items.size(), std::size_t(2));
        QVERIFY(!summary.items[0].isActive());
        QVERIFY(summary.items[1].isActive());
        QVERIFY(summary.byMachine.empty());
        // A summary of the wrong shape leaves the counts at zero instead of failing the whole
        // reply.
        QCOMPARE(MachineFaultTimeSummary::fromJson(parsed(R"({"summary":[1]})")).faultCount, 0LL);
    }

    // Operating needs machine_fault_report, clearing machine_fault_clear and managing
    // machine_fault_manage. No key brings another with it, as the row with report and manage but
    // no clear shows. The role "admin" grants all three, yet role and keys are compared with their
    // exact case.
    void rightsNeedTheExactKeyOrTheAdminRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("operate");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("manage");
        QTest::newRow("admin, no keys") << "admin" << QStringList() << true << true << true;
        QTest::newRow("Admin, no keys") << "Admin" << QStringList() << false << false << false;
        QTest::newRow("clear only") << "operator" << QStringList{"machine_fault_clear"} << false << true << false;
        QTest::newRow("report and manage")
            << "operator" << QStringList{"machine_fault_report", "machine_fault_manage"} << true << false << true;
        QTest::newRow("other case") << "operator" << QStringList{"Machine_fault_manage"} << false << false << false;
    }
    void rightsNeedTheExactKeyOrTheAdminRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        QFETCH(bool, operate);
        QFETCH(bool, clear);
        QFETCH(bool, manage);
        QCOMPARE(canOperateMachineFault(sessionWithRights(role, keys)), operate);
        QCOMPARE(canClearMachineFault(sessionWithRights(role, keys)), clear);
        QCOMPARE(canManageMachineFault(sessionWithRights(role, keys)), manage);
    }

    void textKeysAreDistinctAndEndAsListed()
    {
        // A set keeps equal keys once, so replacing a key by a copy of another would bring the
        // count below 116.
        std::set<std::string> distinct(kMachineFaultLanguageKeys.begin(), kMachineFaultLanguageKeys.end());
        QCOMPARE(distinct.size(), std::size_t(116));
        QCOMPARE(QString::fromLatin1(kMachineFaultLanguageKeys[0]), QStringLiteral("back_previous"));
        QCOMPARE(QString::fromLatin1(kMachineFaultLanguageKeys[3]), QStringLiteral("machine_fault_active_banner"));
        // The last positions matter too: the screen list in the handbook test expects its first
        // machine key at index 116, right after these.
        QCOMPARE(QString::fromLatin1(kMachineFaultLanguageKeys[114]), QStringLiteral("setup_minutes"));
        QCOMPARE(QString::fromLatin1(kMachineFaultLanguageKeys[115]), QStringLiteral("duration_hours"));
    }
};

TOVRA_TEST(MachineFaultRecordsTest)
#include "machine_fault_records_test.moc"
