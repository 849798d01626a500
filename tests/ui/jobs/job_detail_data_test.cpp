/*
 * Checks how a job reply in JSON becomes a JobDetailData and what is then worked out from it: the
 * current process, force-closed state, quantities, setup and production lookup, and display texts.
 * Replies go through applyReply where loading itself matters; other tests set job and processes
 * directly, so that only the calculation is under test. The quantity tests build on one another:
 * the source quantity of a process comes from the order or from the process before it, and the
 * available quantity is that source less what the batches have planned. Expected values are
 * literals, except for the force-closed wording, which is looked up through appText.
 */
#include "core/jobs/job_detail_data.h"
#include "core/jobs/job_process_entry.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "ui/jobs/material_process.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

Json json(const char* text)
{
    return Json::parse(text);
}

// Starts from a fresh object each time, so nothing can be carried over from an earlier reply.
// Tests about repeated replies keep their own object and call applyReply on it again.
JobDetailData dataFrom(const char* reply)
{
    JobDetailData data;
    data.applyReply(json(reply));
    return data;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot named X with X_data, which supplies
// its rows. The type in QFETCH must match the type given to addColumn for that name. A failed
// QVERIFY or QCOMPARE returns from the slot at once, so later lines may rely on earlier checks.
class JobDetailDataTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so texts set in AppText by
    // other tests don't carry over into these.
    void init() { AppText::clear(); }

    void replyWithoutProcessesLoadsEmpty()
    {
        // A missing process list is not an error and gives an empty list, unlike a list of the
        // wrong type, which throws in the next test.
        const JobDetailData data = dataFrom(R"({"success":true,"job":{"control_no":"C1"}})");
        QVERIFY(data.job);
        QVERIFY(data.processes.empty());
        QVERIFY(!data.setup);
        QVERIFY(!data.production);
    }

    void replyFailuresKeepWhatWasTaken()
    {
        // One object takes all three failing replies, which shows the order of loading: job, then
        // processes, then setup. Each part is stored before the next is read, so an exception
        // leaves the earlier parts in place. Changing applyReply to all-or-nothing would break
        // these checks.
        JobDetailData data;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, data.applyReply(json(R"({"success":true})")));
        QVERIFY(!data.job);

        // The process list is a map here, so the call throws, but the job with C2 has already been
        // stored.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 data.applyReply(json(R"({"job":{"control_no":"C2"},"processes":{"a":1}})")));
        QCOMPARE(jsonText(*data.job, "control_no"), QStringLiteral("C2"));

        // The setup is a map, but its job is an array. That is only found after the job and the
        // single process were taken, hence C3 and a size of 1.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            data.applyReply(json(R"({"job":{"control_no":"C3"},"processes":[{"id":1}],"setup":{"job":[1]}})")));
        QCOMPARE(jsonText(*data.job, "control_no"), QStringLiteral("C3"));
        QCOMPARE(data.processes.size(), size_t(1));
    }

    // The cards compare a process's entry by identity: a reply keeps the previous entry where the
    // process at that place is unchanged, and only there.
    void aNewReplyKeepsTheEntriesOfUnchangedProcesses_data()
    {
        QTest::addColumn<QString>("processes");
        QTest::addColumn<QList<bool>>("kept");
        QTest::newRow("same") << R"([{"id":1,"batches":[{"batch_no":"1"}]},{"id":2,"batches":[]}])"
                              << QList<bool>{true, true};
        // Only a value nested inside a batch differs, so the comparison has to cover the whole
        // process and not just its id.
        QTest::newRow("a batch changed") << R"([{"id":1,"batches":[{"batch_no":"9"}]},{"id":2,"batches":[]}])"
                                         << QList<bool>{false, true};
        // Both processes still exist with the same content, but each is compared with the one
        // formerly at its own index, so neither entry is kept.
        QTest::newRow("places swapped") << R"([{"id":2,"batches":[]},{"id":1,"batches":[{"batch_no":"1"}]}])"
                                        << QList<bool>{false, false};
        QTest::newRow("one more") << R"([{"id":1,"batches":[{"batch_no":"1"}]},{"id":2,"batches":[]},{"id":3}])"
                                  << QList<bool>{true, true, false};
        QTest::newRow("one fewer") << R"([{"id":1,"batches":[{"batch_no":"1"}]}])" << QList<bool>{true};
    }
    void aNewReplyKeepsTheEntriesOfUnchangedProcesses()
    {
        QFETCH(QString, processes);
        QFETCH(QList<bool>, kept);
        JobDetailData data = dataFrom(R"({"job":{},"processes":[{"id":1,"batches":[{"batch_no":"1"}]},
            {"id":2,"batches":[]}]})");
        // Copying the shared pointers keeps the old entries alive. Otherwise a new entry could be
        // allocated at a freed address and look like the old one.
        const std::vector<std::shared_ptr<const Json>> before = data.processes;
        const Json list = json(processes.toUtf8().constData());
        data.applyReply(Json{{"job", Json::object()}, {"processes", list}});

        QCOMPARE(data.processes.size(), size_t(kept.size()));
        for (size_t i = 0; i < data.processes.size(); ++i) {
            // The content must match the new reply whether or not the entry was reused; the next
            // line then compares pointers, not content. The bound on i comes first because the
            // "one more" row has a third process with no predecessor.
            QVERIFY(*data.processes[i] == list[i]);
            QCOMPARE(i < before.size() && data.processes[i] == before[i], kept[qsizetype(i)]);
        }
    }

    void setupAndProductionOnlyAsMaps()
    {
        // A setup or production that isn't a map counts as absent and does not throw, and a null
        // process list is accepted too. This differs from a setup that is a map with bad content,
        // which makes applyReply throw.
        const JobDetailData data = dataFrom(R"({"job":{},"processes":null,"setup":[1],"production":"x"})");
        QVERIFY(!data.setup);
        QVERIFY(!data.production);
        const JobDetailData withBoth =
            dataFrom(R"({"job":{},"setup":{"workflow":{"mode":"sample"}},"production":{"has_active":true}})");
        QCOMPARE(withBoth.setup->mode, std::optional<QString>(QStringLiteral("sample")));
        QVERIFY(withBoth.production->contains("has_active"));
    }

    void forceClosed_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("forceClosed");
        QTest::newRow("code") << R"({"current_process_code":"FORCE_CLOSED"})" << true;
        // An empty code does not hide the name: the force-closed mark is still found in
        // current_process.
        QTest::newRow("name, empty code") << R"({"current_process_code":"","current_process":"FORCE_CLOSED"})" << true;
        QTest::newRow("other") << R"({"current_process_code":"A10","current_process":"車床"})" << false;
        QTest::newRow("lower case") << R"({"current_process":"force_closed"})" << false;
    }
    void forceClosed()
    {
        QFETCH(QString, job);
        QFETCH(bool, forceClosed);
        JobDetailData data;
        data.job = Json::parse(job.toStdString());
        QCOMPARE(data.isJobForceClosed(), forceClosed);
        if (forceClosed) {
            QCOMPARE(data.jobCurrentProcessText(), appText(QStringLiteral("force_closed_status")));
            QCOMPARE(data.jobStatusText(), appText(QStringLiteral("force_closed_status")));
        }
        // Without a job the answer is false, so callers may ask before a reply has been loaded.
        QVERIFY(!JobDetailData().isJobForceClosed());
    }

    void currentProcess_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("current");
        // The order's code matches a process by equal code, by equal name, or by being contained
        // in the name. The order's name matches only as a whole, against the name or the code.
        QTest::newRow("code equals code, name differs") << R"({"current_process_code":"B05"})"
                                                        << R"({"process_code":"B05","process_name":"攻牙"})" << true;
        QTest::newRow("code equals name") << R"({"current_process_code":"攻牙"})"
                                          << R"({"process_name":"攻牙"})" << true;
        // The raw string uses the delimiter j because the text contains a closing bracket followed
        // by a quote, which would end a plain raw string early.
        QTest::newRow("name contains code") << R"({"current_process_code":"B05"})"
                                            << R"j({"process_code":"X","process_name":"攻牙(B05)"})j" << true;
        QTest::newRow("code differs, no job name") << R"({"current_process_code":"B05"})"
                                                   << R"({"process_code":"B06","process_name":"鑽孔"})" << false;
        QTest::newRow("job name equals name") << R"({"current_process":"鑽孔"})"
                                              << R"({"process_code":"B06","process_name":"鑽孔"})" << true;
        QTest::newRow("job name equals code") << R"({"current_process":"B06"})"
                                              << R"({"process_code":"B06","process_name":"鑽孔"})" << true;
        // The name 鑽 is part of 鑽孔 and still doesn't match; containment counts for the order's
        // code only.
        QTest::newRow("job name only contained") << R"({"current_process":"鑽"})"
                                                 << R"({"process_code":"B06","process_name":"鑽孔"})" << false;
        // The codes are equal, yet a force-closed order has no current process, so that check must
        // take precedence over the matching.
        QTest::newRow("force closed") << R"({"current_process_code":"B06","current_process":"FORCE_CLOSED"})"
                                      << R"({"process_code":"B06"})" << false;
        QTest::newRow("codes not trimmed") << R"({"current_process_code":"B06 "})"
                                           << R"({"process_code":"B06"})" << false;
    }
    void currentProcess()
    {
        QFETCH(QString, job);
        QFETCH(QString, process);
        QFETCH(bool, current);
        JobDetailData data;
        data.job = Json::parse(job.toStdString());
        QCOMPARE(data.isCurrentUnlockedProcess(Json::parse(process.toStdString())), current);
    }

    void sourceQuantity_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("index");
        QTest::addColumn<qlonglong>("source");
        QTest::newRow("first takes the order") << R"({"job":{"quantity":100},"processes":[{}]})" << 0 << 100LL;
        QTest::newRow("previous good") << R"({"job":{"quantity":100},"processes":[{"good_qty":95},{}]})" << 1 << 95LL;
        // A good quantity of 0 from a closed process falls back to 100. At index 1 that is both
        // the order's quantity and the previous process's own source, so these rows don't tell the
        // two apart.
        QTest::newRow("previous completed without good")
            << R"({"job":{"quantity":100},"processes":[{"good_qty":0,"status_code":"已完成"},{}]})" << 1 << 100LL;
        QTest::newRow("previous temp closed by status")
            << R"({"job":{"quantity":"100"},"processes":[{"status":"暫時結案"},{}]})" << 1 << 100LL;
        // While the previous process is still running, its 0 is taken as it stands, and nothing
        // has been passed on yet.
        QTest::newRow("previous still running")
            << R"({"job":{"quantity":100},"processes":[{"good_qty":0,"status_code":"進行中"},{}]})" << 1 << 0LL;
        // A number written with a fraction part is not read as an integer and gives 0, while the
        // text "100" in the next row is converted.
        QTest::newRow("quantity 100.0 reads 0") << R"({"job":{"quantity":100.0},"processes":[{}]})" << 0 << 0LL;
        QTest::newRow("quantity text") << R"({"job":{"quantity":"100"},"processes":[{}]})" << 0 << 100LL;
    }
    void sourceQuantity()
    {
        QFETCH(QString, reply);
        QFETCH(int, index);
        QFETCH(qlonglong, source);
        QCOMPARE(dataFrom(reply.toUtf8().constData()).sourceQtyAt(index), source);
    }

    void availableQuantity_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<qlonglong>("available");
        // Planned 30 in progress and 50 completed add up to 80, and 100 - 80 leaves 20. The 10 of
        // the temporarily closed batch stay available; counting them would give 10.
        QTest::newRow("in progress and completed count, temp closed not")
            << R"({"batches":[{"planned_qty":30,"status_code":"進行中"},{"planned_qty":50,"status":"已完成"},
                  {"planned_qty":10,"status_code":"暫時結案"}]})"
            << 20LL;
        QTest::newRow("no batches") << R"({"batches":null})" << 100LL;
        // 100 - 130 would be -30, which is raised to 0.
        QTest::newRow("more planned than source")
            << R"({"batches":[{"planned_qty":130,"status_code":"進行中"}]})" << 0LL;
        // Nothing is planned here, so the subtraction alone would give 100. A closed process
        // offers nothing regardless of its batches.
        QTest::newRow("completed process") << R"({"status_code":"已完成","batches":[]})" << 0LL;
        QTest::newRow("temp closed process") << R"({"status":"暫時結案"})" << 0LL;
    }
    void availableQuantity()
    {
        QFETCH(QString, process);
        QFETCH(qlonglong, available);
        JobDetailData data;
        data.job = json(R"({"quantity":100})");
        data.processes = {std::make_shared<const Json>(Json::parse(process.toStdString()))};
        QCOMPARE(data.availableQtyAt(0), available);
    }

    // Quantities near the 64-bit limits: sums stop at the limits instead of wrapping, then
    // the available quantity stays within 0 and the source.
    void availableQuantityNeverWraps_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("index");
        QTest::addColumn<qlonglong>("available");
        // Each reply also has a fixed third batch of 7, added after the two given amounts, so a
        // sum that has reached a limit is pushed once more. The arguments are pasted in as JSON
        // source, so escaped quotes turn an amount into a text.
        const auto reply = [](const char* quantity, const char* plannedA, const char* plannedB) {
            return QStringLiteral(R"({"job":{"quantity":%1},"processes":[{"batches":[
                {"planned_qty":%2,"status_code":"進行中"},{"planned_qty":%3,"status":"已完成"},
                {"planned_qty":7,"status_code":"進行中"}]}]})")
                .arg(QLatin1String(quantity), QLatin1String(plannedA), QLatin1String(plannedB));
        };
        // Both limits are kept as text because they go straight into the JSON, and the lowest
        // 64-bit value can't be written directly as a C++ integer literal.
        const char* max = "9223372036854775807";
        const char* min = "-9223372036854775808";
        // The sum stays at the maximum and the result is 0. With wrapping, max + max would be -2,
        // adding 7 would give 5, and 95 would wrongly be available.
        QTest::newRow("planned max twice") << reply("100", max, max) << 0 << 0LL;
        QTest::newRow("planned max twice as texts")
            << reply("100", "\"9223372036854775807\"", "\"9223372036854775807\"") << 0 << 0LL;
        // The sum stops at the minimum and 7 is added. Subtracting that from 100 exceeds the
        // maximum, so it stops there too and is then cut to the source, 100. Wrapping would give 0
        // + 7 planned and 93 available.
        QTest::newRow("planned min twice") << reply("100", min, min) << 0 << 100LL;
        // No limit is hit: max + min is -1, adding 7 gives 6, and 100 - 6 is 94.
        QTest::newRow("planned max and min") << reply("100", max, min) << 0 << 94LL;
        QTest::newRow("source max, planned max") << reply(max, max, "0") << 0 << 0LL;
        // The planned sum is -10 + 7 = -3, so the subtraction itself would pass the maximum by 3.
        // It must be limited as well as the sum.
        QTest::newRow("source max, planned negative") << reply(max, "-5", "-5") << 0 << 9223372036854775807LL;
        QTest::newRow("source max, planned min twice") << reply(max, min, min) << 0 << 9223372036854775807LL;
        QTest::newRow("source min, planned min") << reply(min, min, "0") << 0 << 0LL;
        // The source of index 1 is the good quantity of the process before it, not the order's 1,
        // so the limits also have to hold for a source taken that way.
        QTest::newRow("source from a huge good quantity")
            << QStringLiteral(R"({"job":{"quantity":1},"processes":[{"good_qty":9223372036854775807},
                  {"batches":[{"planned_qty":9223372036854775807,"status_code":"進行中"},
                              {"planned_qty":9223372036854775807,"status_code":"進行中"}]}]})")
            << 1 << 0LL;
    }
    void availableQuantityNeverWraps()
    {
        QFETCH(QString, reply);
        QFETCH(int, index);
        QFETCH(qlonglong, available);
        QCOMPARE(dataFrom(reply.toUtf8().constData()).availableQtyAt(index), available);
    }

    // With a source of -5 the range from 0 to the source is empty, and 0 must win. Mind this when
    // rewriting the limit with std::clamp, which requires the lower bound not to exceed the upper.
    void negativeOrderLeavesNothing()
    {
        JobDetailData data;
        data.job = json(R"({"quantity":-5})");
        data.processes = {std::make_shared<const Json>(json(R"({"batches":[]})"))};
        QCOMPARE(data.availableQtyAt(0), 0LL);
    }

    void statusTests()
    {
        // The status_code decides even though the status text differs; the next line shows status
        // being used when there is no code.
        QVERIFY(isProcessCompleted(json(R"({"status_code":"已完成","status":"完成了"})")));
        QVERIFY(isProcessCompleted(json(R"({"status":"已完成"})")));
        QVERIFY(isInProgress(json(R"({"status_code":"進行中"})")));
        QVERIFY(isProcessClosed(json(R"({"status_code":"暫時結案"})")));
        QVERIFY(!isProcessClosed(json(R"({"status_code":"進行中","status":"處理中"})")));
        // A value that isn't a map counts as not closed and must not throw.
        QVERIFY(!isProcessClosed(json("[1]")));
    }

    void flags()
    {
        // The flags follow different rules. is_material accepts 1 as number or text,
        // has_field_records accepts the number but not the text, and has_active_batch accepts true
        // but not 1. Sharing one conversion between them would change results.
        QVERIFY(isMaterialProcess(json(R"({"is_material":"1"})")));
        QVERIFY(isMaterialProcess(json(R"({"is_material":1})")));
        QVERIFY(!isMaterialProcess(json(R"({"is_material":"true"})")));
        // The code is trimmed and then compared as a whole, so 材料切割, which merely begins with 材料,
        // is not a material process.
        QVERIFY(isMaterialProcess(json(R"({"process_code":" 材料 "})")));
        QVERIFY(isMaterialProcess(json(R"({"process_code":"素材"})")));
        QVERIFY(!isMaterialProcess(json(R"({"process_code":"材料切割"})")));

        QVERIFY(processHasFieldRecords(json(R"({"has_field_records":1})")));
        QVERIFY(!processHasFieldRecords(json(R"({"has_field_records":"1"})")));
        QVERIFY(processHasActiveBatch(json(R"({"has_active_batch":true})")));
        QVERIFY(!processHasActiveBatch(json(R"({"has_active_batch":1})")));
    }

    void noProduction_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("noProduction");
        QTest::newRow("requires false") << R"({"requires_production":false})" << true;
        QTest::newRow("requires 0") << R"({"requires_production":0})" << true;
        // The number 0 means no production but the text "0" does not, so requires_production must
        // not go through a lenient conversion.
        QTest::newRow("requires text 0") << R"({"requires_production":"0"})" << false;
        QTest::newRow("status no_production") << R"({"current_production_status":"no_production"})" << true;
        QTest::newRow("kind no_production") << R"({"current_production":{"kind":"no_production"}})" << true;
        QTest::newRow("status wins over kind")
            << R"({"current_production_status":"in_progress","current_production":{"kind":"no_production"}})" << false;
        // A sample setup counts as no production for A10, but not for B05 in the last row, so the
        // mode alone isn't enough.
        QTest::newRow("own sample setup of a lathe")
            << R"({"process_code":"A10","setup":{"workflow":{"mode":"sample","erp_process_name":"A10|車"}}})" << true;
        QTest::newRow("own production setup of a lathe")
            << R"({"process_code":"A10","setup":{"workflow":{"mode":"production","erp_process_name":"A10"}}})" << false;
        QTest::newRow("sample setup of another kind")
            << R"({"process_code":"B05","setup":{"workflow":{"mode":"sample","erp_process_name":"B05"}}})" << false;
    }
    void noProduction()
    {
        QFETCH(QString, process);
        QFETCH(bool, noProduction);
        JobDetailData data;
        // The order carries no setup or production of its own, so each result comes from the
        // process row alone.
        data.job = json("{}");
        QCOMPARE(data.processHasNoProduction(Json::parse(process.toStdString())), noProduction);
    }

    void setupAndProductionOfAProcess()
    {
        // The order's setup names A10 before the bar, so it belongs to the lathe only. The
        // production has an empty erp_process_name, so its job's current_process_code, A20|銑, ties
        // it to the mill instead.
        JobDetailData data = dataFrom(R"({"job":{},
            "setup":{"workflow":{"mode":"production","erp_process_name":"A10|CNC車床"}},
            "production":{"workflow":{"erp_process_name":""},"job":{"current_process_code":"A20|銑"}}})");
        const Json lathe = json(R"({"process_code":"A10","process_name":"CNC車床"})");
        const Json mill = json(R"({"process_code":"A20","process_name":"CNC銑床"})");
        const Json tapping = json(R"({"process_code":"B05","process_name":"攻牙"})");
        QVERIFY(data.setupForProcess(lathe));
        QVERIFY(!data.setupForProcess(mill));
        QVERIFY(!data.setupForProcess(tapping));
        QVERIFY(!data.productionForProcess(lathe));
        QVERIFY(data.productionForProcess(mill));

        // A process's own maps come first; an unreadable own setup falls back to the order's.
        const Json own = json(R"({"process_code":"B05","setup":{"workflow":{"mode":"sample"}},"production":{"x":1}})");
        // This process's own setup carries no process name and the order's belongs to A10, so the
        // mode "sample" shows that an own setup is used without any name matching.
        QCOMPARE(data.setupForProcess(own)->mode, std::optional<QString>(QStringLiteral("sample")));
        QVERIFY(data.productionForProcess(own)->contains("x"));
        // The code has to be A10, because the fallback still requires the order's setup to match
        // the process. The ERP name checked below shows which setup was returned.
        const Json broken = json(R"({"process_code":"A10","setup":{"permissions":"all"}})");
        QCOMPARE(data.setupForProcess(broken)->erpProcessName, QStringLiteral("A10|CNC車床"));
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("name");
        QTest::newRow("label wins") << R"({"process_label":" 車床一 ","process_name":"車床","process_code":"A10"})"
                                    << QStringLiteral("車床一");
        // The code is appended in full-width brackets. The next two rows show that a name already
        // ending in the bracketed code, in either bracket form, is left as it is.
        QTest::newRow("name and code") << R"({"process_name":"攻牙","process_code":"B05"})"
                                       << QStringLiteral("攻牙（B05）");
        QTest::newRow("already bracketed")
            << R"j({"process_name":"攻牙(B05)","process_code":"B05"})j" << QStringLiteral("攻牙(B05)");
        QTest::newRow("full-width bracketed")
            << R"({"process_name":"攻牙（B05）","process_code":"B05"})" << QStringLiteral("攻牙（B05）");
        QTest::newRow("code only") << R"({"process_code":"B05"})" << QStringLiteral("（B05）");
        QTest::newRow("code equals name")
            << R"({"process_name":"材料","process_code":"材料"})" << QStringLiteral("材料");
        // FORCE_CLOSED is a marker and not a process code to display, so it isn't appended to the
        // name.
        QTest::newRow("force closed code")
            << R"({"process_name":"結案","process_code":"FORCE_CLOSED"})" << QStringLiteral("結案");
        QTest::newRow("not a map") << R"("x")" << QString();
    }
    void displayName()
    {
        QFETCH(QString, process);
        QFETCH(QString, name);
        QCOMPARE(erpProcessDisplayName(Json::parse(process.toStdString())), name);
    }

    void currentProcessAndStatusLines()
    {
        JobDetailData data;
        // A label that is present but empty is used as it is and gives an empty text;
        // current_process is used only once the label key is gone, as in the next job.
        data.job = json(R"({"current_process_label":"","current_process":"攻牙","status":"生產中"})");
        QCOMPARE(data.jobCurrentProcessText(), QString());
        data.job = json(R"({"current_process":"攻牙","status":"生產中"})");
        QCOMPARE(data.jobCurrentProcessText(), QStringLiteral("攻牙"));
        QCOMPARE(data.jobStatusText(), QStringLiteral("生產中"));
        QCOMPARE(JobDetailData().jobStatusText(), QString());
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc code has to be included after the
// class definition it refers to.
TOVRA_TEST(JobDetailDataTest)
#include "job_detail_data_test.moc"
