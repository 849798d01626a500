#include "core/machine_fault/machine_fault_api.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "core/stats/stats_api.h"
#include "local_time.h"
#include "support/await.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using devserver::Json;

namespace {

// One seeded run, as the order holding it keeps it.
struct SeededRun {
    std::string controlNo;
    std::string type; // "setup", "sample" or "production"
    long long id = 0;
    long long stageNo = 0;
    std::string machine;
    std::string operatorName;
    Json run;

    std::string name() const { return type + " run " + std::to_string(id) + " of " + controlNo + " on " + machine; }
};

// Every run of every lathe and mill order, each once: setups and samples, running and completed
// production runs. Lock the state first.
std::vector<SeededRun> seededRuns(const devserver::DevState& state)
{
    std::vector<SeededRun> runs;
    std::set<std::tuple<std::string, std::string, long long>> seen;
    const auto add = [&](const std::string& controlNo, const char* type, const Json& run) {
        if (!run.is_object() || !seen.insert({controlNo, type, run.value("id", 0LL)}).second) {
            return;
        }
        const Json& stage = run.value("stage_no", Json());
        runs.push_back({controlNo, type, run.value("id", 0LL), stage.is_number_integer() ? stage.get<long long>() : 0,
                        run.value("machine_no", ""), run.value("operator_name", ""), run});
    };
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        const Json& setup = work.value("setup", Json::object());
        add(controlNo, "sample", setup.value("sample_run", Json()));
        for (const Json& stage : setup.value("stages", Json::array())) {
            add(controlNo, "setup", stage.value("active_run", Json()));
            add(controlNo, "setup", stage.value("latest_run", Json()));
        }
        for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
            add(controlNo, "production", stage.value("active_run", Json()));
            for (const Json& done : stage.value("completed_runs", Json::array())) {
                add(controlNo, "production", done);
            }
        }
    }
    return runs;
}

// A stretch of time [from, to) in seconds since the epoch.
struct Span {
    long long from = 0;
    long long to = 0;
};

long long overlapOf(const Span& a, const Span& b)
{
    return std::max(0LL, std::min(a.to, b.to) - std::max(a.from, b.from));
}

// The stretches a run worked: from its start to its end (now while it runs), less every pause.
std::vector<Span> workedSpans(const Json& run, long long now)
{
    const long long end = secondsOf(run.value("end_at", Json()));
    std::vector<Span> spans{{secondsOf(run.value("start_at", Json())), end < 0 ? now : end}};
    for (const char* kind : {"fault_pauses", "abnormal_pauses"}) {
        for (const Json& pause : run.value(kind, Json::array())) {
            const long long resumed = secondsOf(pause.value("resumed_at", Json()));
            const Span paused{secondsOf(pause.value("paused_at", Json())), resumed < 0 ? now : resumed};
            std::vector<Span> rest;
            for (const Span& span : spans) {
                if (overlapOf(span, paused) == 0) {
                    rest.push_back(span);
                    continue;
                }
                if (span.from < paused.from) {
                    rest.push_back({span.from, paused.from});
                }
                if (paused.to < span.to) {
                    rest.push_back({paused.to, span.to});
                }
            }
            spans = rest;
        }
    }
    return spans;
}

// The time a fault record stood: from its start to its clearing, or to now while it is active.
Span downSpan(const MachineFaultRecord& record, long long now)
{
    const long long started = secondsOf(toStd(record.faultStartedAt.value_or(QString())));
    const long long cleared = secondsOf(toStd(record.faultClearedAt.value_or(QString())));
    return {started, record.isActive() || cleared < 0 ? now : cleared};
}

// The Taipei day of a moment, as the statistics and the fault-time screen ask for periods.
QString dayText(long long at)
{
    return QString::fromStdString(devserver::localTimeAt(at).substr(0, 10));
}

} // namespace

// The seed tells one story: every pause of a run stands on the record its kind needs, the
// statistics count a machine's fault downtime from its fault records, and nobody works on two
// runs at once.
class SeededRecordsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void everySeededPauseHasItsRecord_data() { addFactoryHourRows(); }

    // A fault pause is the fault record of its machine from the pause's start to the repair that
    // ended it (still active while none did), naming the order, work and stage it stopped; a
    // record that names a work stopped a pause of it. An abnormal pause is in the abnormal history.
    void everySeededPauseHasItsRecord()
    {
        QFETCH(long long, startsAt);
        StandIn standIn(startsAt);
        const QString cookie = standInCookie("A001", "admin123");
        const std::vector<MachineFaultRecord> records =
            awaitTask(MachineFaultApi(cookie, QStringLiteral("zh-TW")).list());
        const Json history =
            awaitTask(ProductionApi(cookie, QStringLiteral("zh-TW")).abnormalHistory({{"limit", "500"}}));
        std::set<long long> listedAbnormal;
        for (const Json& item : jsonObjectList(history, "items")) {
            listedAbnormal.insert(jsonInt(item, "abnormal_id"));
        }

        std::vector<SeededRun> runs;
        {
            std::lock_guard lock(standIn.server.state().mutex);
            runs = seededRuns(standIn.server.state());
        }
        QStringList wrong;
        std::set<long long> behindAPause;
        long long faultPauses = 0;
        for (const SeededRun& run : runs) {
            for (const Json& pause : run.run.value("fault_pauses", Json::array())) {
                ++faultPauses;
                const long long paused = secondsOf(pause.value("paused_at", Json()));
                const auto record = std::find_if(records.begin(), records.end(), [&](const MachineFaultRecord& r) {
                    return toStd(r.machineCode) == run.machine && downSpan(r, 0).from == paused;
                });
                const std::string where = run.name() + " paused " + pause.value("paused_at", "");
                if (record == records.end()) {
                    wrong << QString::fromStdString(where + ": no fault record");
                    continue;
                }
                behindAPause.insert(record->id);
                const Json repaired = pause.value("maintenance_completed_at", Json());
                const bool agrees = toStd(record->relatedControlNo) == run.controlNo
                    && toStd(record->relatedWorkType) == run.type
                    && (run.type == "sample" || record->relatedStageNo == run.stageNo)
                    && (repaired.is_string() ? !record->isActive()
                                && secondsOf(toStd(record->faultClearedAt.value_or(QString()))) == secondsOf(repaired)
                                             : record->isActive());
                if (!agrees) {
                    wrong << QString::fromStdString(where + ": fault record " + std::to_string(record->id)
                                                    + " tells another story");
                }
            }
            for (const Json& pause : run.run.value("abnormal_pauses", Json::array())) {
                if (!listedAbnormal.count(pause.value("abnormal_id", 0LL))) {
                    wrong << QString::fromStdString(run.name() + ": abnormal pause "
                                                    + std::to_string(pause.value("abnormal_id", 0LL))
                                                    + " not in the abnormal history");
                }
            }
        }
        for (const MachineFaultRecord& record : records) {
            const bool stoppedWork = record.relatedWorkType == QLatin1String("setup")
                || record.relatedWorkType == QLatin1String("sample")
                || record.relatedWorkType == QLatin1String("production");
            if (stoppedWork && !behindAPause.count(record.id)) {
                wrong << QStringLiteral("fault record %1 on %2 stopped %3 but no run of it paused")
                             .arg(record.id)
                             .arg(record.machineCode, record.relatedControlNo);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // The walk found the pauses it is about.
        QVERIFY(faultPauses >= 4);
        QVERIFY(!listedAbnormal.empty());
    }

    void faultDowntimeIsTheFaultRecords_data() { addFactoryHourRows(); }

    // A machine's fault downtime of each day, in the statistics' machines and in the fault-time
    // screen's figures, is the time its fault records stood; no machine is down twice at once.
    // The stand-in's clock runs on while it answers: an open fault counts up to the moment it
    // answered, between the readings of its clock taken before and after the request.
    void faultDowntimeIsTheFaultRecords()
    {
        QFETCH(long long, startsAt);
        StandIn standIn(startsAt);
        const QString cookie = standInCookie("A001", "admin123");
        const std::vector<MachineFaultRecord> records =
            awaitTask(MachineFaultApi(cookie, QStringLiteral("zh-TW")).list());
        QVERIFY(records.size() >= 5);
        std::set<QString> faulted;
        for (std::size_t i = 0; i < records.size(); ++i) {
            faulted.insert(records[i].machineCode);
            for (std::size_t j = i + 1; j < records.size(); ++j) {
                const long long now = standIn.server.now();
                QVERIFY2(records[i].machineCode != records[j].machineCode
                             || overlapOf(downSpan(records[i], now), downSpan(records[j], now)) == 0,
                         qPrintable(records[i].machineCode));
            }
        }
        // The machine's fault records' time within the window, the window and open faults ending
        // at `now`.
        const auto downIn = [&records](const QString& machine, long long from, long long to, long long now) {
            long long seconds = 0;
            for (const MachineFaultRecord& record : records) {
                if (record.machineCode == machine) {
                    seconds += overlapOf(downSpan(record, now), {from, std::min(to, now)});
                }
            }
            return seconds;
        };

        const long long asked = standIn.server.now();
        const QString from = dayText(asked - 40 * 24 * 3600);
        const QString to = dayText(asked);
        const StatsReply machines = awaitTask(StatsApi(cookie, QStringLiteral("zh-TW"))
                                                  .get(QStringLiteral("machines"),
                                                       {{QStringLiteral("period"), QStringLiteral("custom")},
                                                        {QStringLiteral("date_from"), from},
                                                        {QStringLiteral("date_to"), to}}));
        const long long answered = standIn.server.now();
        std::map<QString, long long> counted;
        for (const Json& row : jsonObjectList(*machines, "rows")) {
            const QString machine = jsonText(row, "machine_code");
            const long long day = secondsOf(row.value("date", Json()));
            const long long shown = jsonInt(row, "fault_seconds");
            const long long least = downIn(machine, day, day + 24 * 3600, asked);
            const long long most = downIn(machine, day, day + 24 * 3600, answered);
            QVERIFY2(shown >= least && shown <= most,
                     qPrintable(machine + QLatin1Char(' ') + jsonText(row, "date") + QStringLiteral(": ")
                                + QString::number(shown) + QStringLiteral(" s, its records ") + QString::number(least)
                                + QStringLiteral(" s")));
            counted[machine] += shown;
        }
        const long long periodStart = secondsOf(toStd(from));
        for (const QString& machine : faulted) {
            QVERIFY2(counted[machine] >= downIn(machine, periodStart, answered, asked)
                         && counted[machine] <= downIn(machine, periodStart, answered, answered),
                     qPrintable(machine));
        }

        const long long summaryAsked = standIn.server.now();
        const MachineFaultTimeSummary summary =
            awaitTask(MachineFaultApi(cookie, QStringLiteral("zh-TW"))
                          .timeSummary(from, to, QString(), QStringLiteral("custom")));
        const long long summaryAnswered = standIn.server.now();
        QCOMPARE(summary.byMachine.size(), faulted.size());
        for (const MachineFaultTimeMachineRow& row : summary.byMachine) {
            QVERIFY2(row.durationSeconds >= downIn(row.machineCode, periodStart, summaryAnswered, summaryAsked)
                         && row.durationSeconds
                             <= downIn(row.machineCode, periodStart, summaryAnswered, summaryAnswered),
                     qPrintable(row.machineCode));
        }
    }

    void nobodyWorksTwoRunsAtOnce_data() { addFactoryHourRows(); }

    // A person's setups, samples and production runs never work at the same time: what each
    // worked, from its start to its end or now less its pauses, lies apart from the others.
    void nobodyWorksTwoRunsAtOnce()
    {
        QFETCH(long long, startsAt);
        StandIn standIn(startsAt);
        std::vector<SeededRun> runs;
        {
            std::lock_guard lock(standIn.server.state().mutex);
            runs = seededRuns(standIn.server.state());
        }
        const long long now = standIn.server.now();
        std::map<std::string, std::vector<const SeededRun*>> byPerson;
        for (const SeededRun& run : runs) {
            QVERIFY2(!run.operatorName.empty(), run.name().c_str());
            byPerson[run.operatorName].push_back(&run);
        }
        QVERIFY(byPerson.size() >= 2);
        QStringList wrong;
        for (const auto& [person, theirs] : byPerson) {
            for (std::size_t i = 0; i < theirs.size(); ++i) {
                for (std::size_t j = i + 1; j < theirs.size(); ++j) {
                    long long together = 0;
                    for (const Span& a : workedSpans(theirs[i]->run, now)) {
                        for (const Span& b : workedSpans(theirs[j]->run, now)) {
                            together += overlapOf(a, b);
                        }
                    }
                    if (together > 0) {
                        wrong << QString::fromStdString(person + ": " + theirs[i]->name() + " and " + theirs[j]->name()
                                                        + " together " + std::to_string(together / 60) + " min");
                    }
                }
            }
        }
        if (!wrong.isEmpty()) {
            wrong.prepend(QStringLiteral("%1 pairs of runs worked at once:").arg(wrong.size()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

TOVRA_TEST(SeededRecordsEndToEndTest)
#include "seeded_records_e2e_test.moc"
