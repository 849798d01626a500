#include "core/field_work/field_work_api.h"
#include "core/field_work/field_work_resolve.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "setup_work.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A run under way that a write names: its order, id, machine, and the order's first NG reason
// of its side.
struct NamedRun {
    std::string controlNo;
    long long id = 0;
    // Kept as a `QString` because the API calls take it so; the order number stays a `std::string`
    // because it is a key into the JSON state.
    QString machine;
    // Stays 0 when the state has no active reason of the matching type.
    long long ngOption = 0;
};

// The first run under way of that side ("setup", "sample" or "production") whose timing state
// is `timing` (any when empty).
std::optional<NamedRun> runUnderWay(devserver::DevServer& server, const std::string& side, const std::string& timing)
{
    // Held for the whole search, since the loops read the live state. The result is a copy, so
    // callers may use it after the lock is gone and after the order is closed.
    std::lock_guard lock(server.state().mutex);
    const auto fits = [&](const Json& run) {
        // `inProgress` is asked first because a missing run arrives here as a null Json, on which
        // `value` would throw. A run without `timing_state` counts as running, so it matches both
        // "running" and the empty filter.
        return devserver::inProgress(run) && (timing.empty() || run.value("timing_state", "running") == timing);
    };
    long long ngOption = 0;
    for (const Json& option : server.state().ngOptions) {
        // `ngOption == 0` keeps the first match without leaving the loop. There are only two types
        // of reason here: a search for "sample" uses the "setup" ones.
        if (ngOption == 0 && option.value("is_active", false)
            && option.value("type", "") == (side == "production" ? "production" : "setup")) {
            ngOption = option.value("id", 0LL);
        }
    }
    for (const auto& [controlNo, work] : server.state().machineWork.items()) {
        std::vector<Json> runs;
        // `value` returns a copy, and binding it to a const reference keeps that copy alive for
        // the rest of this pass.
        const Json& setup = work.value("setup", Json::object());
        if (side == "setup") {
            for (const Json& stage : setup.value("stages", Json::array())) {
                runs.push_back(stage.value("active_run", Json()));
            }
        } else if (side == "sample") {
            // The sample run sits directly under the setup, one for the order, whereas setup and
            // production runs sit one in each stage.
            runs.push_back(setup.value("sample_run", Json()));
        } else {
            // The loop runs over the copy made by the second `value`, so it does not matter that
            // the temporary from the first one is gone by then.
            for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
                runs.push_back(stage.value("active_run", Json()));
            }
        }
        for (const Json& run : runs) {
            if (fits(run)) {
                return NamedRun{controlNo, run.value("id", 0LL), QString::fromStdString(run.value("machine_no", "")),
                                ngOption};
            }
        }
    }
    // Reached when no order has a fitting run. Callers have to check for this before they use the
    // result.
    return std::nullopt;
}

using RunWrite = std::function<void(const QString& cookie, const NamedRun& run)>;

// Every store of the stand-in's state that holds records of the factory's work, each by its name:
// the members of `DevState` but its texts, its NG reasons and its sessions.
std::vector<std::pair<const char*, const Json*>> workStores(const devserver::DevState& state)
{
    // The pointers lead into `state`, so they are valid only while it lives, and what they show is
    // steady only while its mutex is held. A new store of work records has to be added here, or
    // both the search for work under way and the comparison after an undo would pass over it.
    return {{"jobs", &state.jobs},
            {"machineWork", &state.machineWork},
            {"flaggedRuns", &state.flaggedRuns},
            {"machineFaults", &state.machineFaults},
            {"outsourcePending", &state.outsourcePending},
            {"outsourceOrders", &state.outsourceOrders},
            {"packagingGuides", &state.packagingGuides},
            {"adminMachines", &state.adminMachines}};
}

// A record that reads as work under way: running or paused by its status (or, without one, by
// its timing), open, with a batch running, or a flagged record (which holds its machine until
// cleared).
bool readsUnderWay(const Json& record, bool flagged)
{
    // Holds status codes together with one status in its displayed wording, as a record's fields
    // are compared as plain text.
    static const std::set<std::string> underWay{"in_progress",     "進行中",       "running",        "paused",
                                                "abnormal_paused", "fault_paused", "awaiting_resume"};
    // Checks the type before `get`, which would throw on a member that is not a string; such a
    // member simply does not count.
    const auto word = [&](const char* key) {
        return record.contains(key) && record[key].is_string() && underWay.count(record[key].get<std::string>()) > 0;
    };
    // A status outranks the timing. A record with `status` "completed" and `timing_state`
    // "running" does not count by its timing, while one with no `status` and the same timing does.
    const bool hasStatus = record.contains("status") && record["status"].is_string();
    return flagged || word("status") || word("status_code") || word("production_status")
        || (!hasStatus && word("timing_state")) || record.value("is_open", false) == true
        || record.value("has_active_batch", false) == true;
}

// Where anything in the state reads as under way for each order: the order's own entries (of
// `jobs` and `machineWork`, keyed by its number) and every record that names it (`control_no`).
std::map<std::string, QStringList> workUnderWay(const devserver::DevState& state)
{
    std::map<std::string, QStringList> found;
    // A `std::function` because the lambda calls itself by name, which a plain `auto` lambda
    // cannot do. It carries the order inherited from above and the path walked so far.
    std::function<void(const Json&, const std::string&, const std::string&, bool)> walk =
        [&](const Json& node, const std::string& order, const std::string& where, bool flagged) {
            if (node.is_array()) {
                for (std::size_t i = 0; i < node.size(); ++i) {
                    // An element keeps the order and the flag of its array; only its position is
                    // added to the path.
                    walk(node[i], order, where + "[" + std::to_string(i) + "]", flagged);
                }
                return;
            }
            if (!node.is_object()) {
                return;
            }
            // A record's own `control_no` replaces the inherited order, for itself and for
            // everything below it. A record with neither is not listed, but its members are still
            // walked.
            const std::string named = node.contains("control_no") && node["control_no"].is_string()
                ? node["control_no"].get<std::string>()
                : order;
            if (!named.empty() && readsUnderWay(node, flagged)) {
                // The path shows where to look when a test fails, for example
                // `machineWork.JC20261102-021.setup.stages[0].active_run`.
                found[named] << QString::fromStdString(where);
            }
            for (const auto& [key, value] : node.items()) {
                // The flag is not passed down: a flagged record counts once, and its members have
                // to read as under way by themselves.
                walk(value, named, where + "." + key, false);
            }
        };
    for (const auto& [name, store] : workStores(state)) {
        // Compares addresses, which works because `workStores` points at the members of this very
        // `state`. In these two stores the key is the order number, so it becomes the starting
        // order.
        const bool keyedByOrder = store == &state.jobs || store == &state.machineWork;
        if (keyedByOrder) {
            for (const auto& [controlNo, entry] : store->items()) {
                walk(entry, controlNo, std::string(name) + "." + controlNo, false);
            }
            continue;
        }
        if (store->is_array()) {
            // Records in a list start with no order and are counted only if they, or something
            // inside them, name one. The address check marks the elements of `flaggedRuns` alone
            // as flagged.
            for (std::size_t i = 0; i < store->size(); ++i) {
                walk((*store)[i], std::string(), std::string(name) + "[" + std::to_string(i) + "]",
                     store == &state.flaggedRuns);
            }
            continue;
        }
        // The keys of these stores are not taken as order numbers; they only go into the path.
        for (const auto& [key, entry] : store->items()) {
            walk(entry, std::string(), std::string(name) + "." + key, false);
        }
    }
    return found;
}

// The state's stores with the stretches an undo lists as the run's pauses left out, and null
// members read as missing (the settled setup names its current stage and run, null when none):
// what a close and its undo at one instant give back.
Json storesWithoutClosedStretches(const devserver::DevState& state)
{
    // Works on copies, so stripping them leaves the server's state as it was.
    Json stores = Json::object();
    for (const auto& [name, store] : workStores(state)) {
        stores[name] = *store;
    }
    std::function<void(Json&)> strip = [&](Json& node) {
        if (node.is_object()) {
            node.erase("closed_pauses");
            // `erase` returns the iterator after the removed member, so the loop steps forward
            // only when it keeps one; advancing an erased iterator would be undefined. `{"a":
            // null}` thus compares equal to `{}`.
            for (auto member = node.begin(); member != node.end();) {
                member = member->is_null() ? node.erase(member) : std::next(member);
            }
        }
        // Nulls inside an array stay, since removing them would shift the elements after them. For
        // an object this loop goes over the values that are left.
        if (node.is_object() || node.is_array()) {
            for (Json& value : node) {
                strip(value);
            }
        }
    };
    strip(stores);
    return stores;
}

} // namespace

// Lets Qt Test store a `RunWrite` as a data column and fetch it again. The macro has to stand
// outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(RunWrite)

// A closed order's runs take no write: each is refused with the key the screens show, and nothing
// of the order's work changes.
class ForceCloseRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // `timing` picks a run in the state that the write is meant for: a resume row looks for a run
    // paused in the matching way, so that the close is what stands against the write. It is empty
    // where any run under way will do.
    void aWriteOnAClosedOrdersRunIsRefused_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("timing");
        QTest::addColumn<RunWrite>("write");
        // The rows are built before the body runs, so no cookie exists yet and each write receives
        // it when called. The writes copy these factories with `[=]`, because they outlive this
        // function and a reference would dangle.
        const auto production = [](const QString& cookie) { return ProductionApi(cookie, QStringLiteral("zh-TW")); };
        const auto setup = [](const QString& cookie) { return SetupApi(cookie, QStringLiteral("zh-TW")); };
        QTest::newRow("production completion")
            << QStringLiteral("production") << QStringLiteral("running")
            << RunWrite([=](const QString& c, const NamedRun& r) {
                   awaitTask(production(c).completeRun(productionGate(QString::fromStdString(r.controlNo)), r.id, 1,
                                                       ngQty(0)));
               });
        QTest::newRow("production NG") << QStringLiteral("production") << QStringLiteral("")
                                       << RunWrite([=](const QString& c, const NamedRun& r) {
                                              awaitTask(production(c).addNg(
                                                  productionGate(QString::fromStdString(r.controlNo)), ngQty(1),
                                                  ngEntry(r.ngOption, r.id), QString()));
                                          });
        QTest::newRow("production pause")
            << QStringLiteral("production") << QStringLiteral("running")
            << RunWrite([=](const QString& c, const NamedRun& r) {
                   awaitTask(production(c).startAbnormal(QString::fromStdString(r.controlNo), r.id, r.machine,
                                                         QStringLiteral("tool_wear"), QString(),
                                                         QStringLiteral("closed-pause")));
               });
        QTest::newRow("production resume")
            << QStringLiteral("production") << QStringLiteral("abnormal_paused")
            << RunWrite([=](const QString& c, const NamedRun& r) {
                   awaitTask(production(c).resumeAbnormal(QString::fromStdString(r.controlNo), r.id, r.machine,
                                                          QStringLiteral("closed-resume"), QString()));
               });
        QTest::newRow("production resume after a fault")
            << QStringLiteral("production") << QStringLiteral("awaiting_resume")
            << RunWrite([=](const QString& c, const NamedRun& r) {
                   awaitTask(production(c).resumeFromFault(QString::fromStdString(r.controlNo), r.id, r.machine,
                                                           QStringLiteral("closed-fault-resume")));
               });
        QTest::newRow("setup completion")
            << QStringLiteral("setup") << QStringLiteral("running")
            << RunWrite([=](const QString& c, const NamedRun& r) {
                   // No run id is passed here, unlike in the NG rows: the gate, built from the
                   // order number, is what names the work.
                   awaitTask(setup(c).completeSetup(setupGate(QString::fromStdString(r.controlNo)), 30));
               });
        QTest::newRow("setup NG") << QStringLiteral("setup") << QStringLiteral("")
                                  << RunWrite([=](const QString& c, const NamedRun& r) {
                                         awaitTask(setup(c).addNg(setupGate(QString::fromStdString(r.controlNo)),
                                                                  ngQty(1), ngEntry(r.ngOption, r.id), QString()));
                                     });
        QTest::newRow("sample completion")
            << QStringLiteral("sample") << QStringLiteral("") << RunWrite([=](const QString& c, const NamedRun& r) {
                   awaitTask(setup(c).completeSample(setupGate(QString::fromStdString(r.controlNo))));
               });
        QTest::newRow("sample NG") << QStringLiteral("sample") << QStringLiteral("")
                                   << RunWrite([=](const QString& c, const NamedRun& r) {
                                          awaitTask(setup(c).addNg(setupGate(QString::fromStdString(r.controlNo)),
                                                                   ngQty(1), ngEntry(r.ngOption, r.id), QString()));
                                      });
    }
    void aWriteOnAClosedOrdersRunIsRefused()
    {
        QFETCH(QString, side);
        QFETCH(QString, timing);
        QFETCH(RunWrite, write);
        StandIn standIn;
        // Looked up before the close, which ends the run; afterwards this search would no longer
        // find it.
        const std::optional<NamedRun> run = runUnderWay(standIn.server, side.toStdString(), timing.toStdString());
        // Stops the row here if the seed has no such run, before the optional is dereferenced
        // below.
        QVERIFY2(run, "the seed holds such a run");
        const QString cookie = standInCookie("A001", "admin123");
        const BatchReply closed = awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob,
                                                             forceCloseJobBody(QString::fromStdString(run->controlNo)),
                                                             cookie, BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        // The lambda returns by value, so the caller gets a copy that later changes on the server
        // do not touch.
        const auto work = [&] {
            std::lock_guard lock(standIn.server.state().mutex);
            return standIn.server.state().machineWork[run->controlNo];
        };
        // Taken after the close, so the comparison at the end concerns the refused write alone and
        // not what the close itself changed.
        const Json before = work();
        // Stays empty if the write goes through, and the comparison then fails. The rows use both
        // the setup and the production API, so the catch takes `ApiError` instead of the exception
        // of either one.
        QString refusal;
        try {
            write(cookie, *run);
        } catch (const ApiError& error) {
            refusal = error.messageKey;
        }
        QCOMPARE(refusal, QStringLiteral("setup_job_force_closed"));
        QVERIFY2(work() == before, "nothing stored");
    }

    // A close ends everything under way that names its order, in every store of the state (its
    // runs, its batches and steps, the flagged records that hold a machine for it), and its undo
    // at the same instant gives each back as it was. Every order with anything under way.
    void aCloseEndsEverythingUnderWayOfItsOrderInEveryStore()
    {
        const long long at = taipeiTodayAt(14, 0);
        std::map<std::string, QStringList> seeded;
        {
            StandIn standIn(at);
            std::lock_guard lock(standIn.server.state().mutex);
            seeded = workUnderWay(standIn.server.state());
        }
        // The flagged record MILL_12 holds for -005 among them.
        QVERIFY(seeded.count("JC20261103-005") > 0);
        // The check above has to come first: `[]` on a missing key would add an empty entry, and
        // the loop below would then treat it as an order.
        QVERIFY2(seeded["JC20261103-005"].join(' ').contains(QStringLiteral("flaggedRuns")),
                 qPrintable(seeded["JC20261103-005"].join(' ')));
        for (const auto& [controlNo, where] : seeded) {
            StandIn standIn(at);
            // With the clock held, the close and the undo share one instant, so no time passes in
            // between that would show in the restored records.
            standIn.server.holdClock(at);
            const QString cookie = standInCookie("A001", "admin123");
            const auto send = [&](const Json& body) {
                return awaitTask(
                    sendBatchRequest(BatchEndpoint::ForceCloseJob, body, cookie, BatchRequestHabits::detail()));
            };
            const auto stores = [&] {
                std::lock_guard lock(standIn.server.state().mutex);
                return storesWithoutClosedStretches(standIn.server.state());
            };
            const Json before = stores();
            const QString number = QString::fromStdString(controlNo);
            QVERIFY2(send(forceCloseJobBody(number)).applied(), controlNo.c_str());
            {
                // Locked in its own block, so the mutex is free again before the undo is sent. An
                // order with nothing left is missing from the map, and `[]` then gives the empty
                // list that is wanted.
                std::lock_guard lock(standIn.server.state().mutex);
                const QStringList left = workUnderWay(standIn.server.state())[controlNo];
                QVERIFY2(left.isEmpty(), qPrintable(number + QStringLiteral(": ") + left.join(QStringLiteral(", "))));
            }
            QVERIFY2(send(undoForceCloseJobBody(number)).applied(), controlNo.c_str());
            const Json after = stores();
            // On a mismatch the message holds the JSON difference, which names the members that
            // the undo did not give back.
            QVERIFY2(after == before, (controlNo + ": " + Json::diff(before, after).dump()).c_str());
        }
    }

    // The machine a closed order's run held is free from the close on; while another run holds
    // it, the undo is refused and the order stays closed, and once it is free again the undo runs.
    void anUndoWaitsForTheMachinesItsRunsHeld()
    {
        StandIn standIn;
        const std::optional<NamedRun> closedRun = runUnderWay(standIn.server, "production", "running");
        QVERIFY(closedRun);
        const QString cookie = standInCookie("A001", "admin123");
        const QString controlNo = QString::fromStdString(closedRun->controlNo);
        const auto send = [&](const Json& body) {
            return awaitTask(
                sendBatchRequest(BatchEndpoint::ForceCloseJob, body, cookie, BatchRequestHabits::detail()));
        };
        QVERIFY(send(forceCloseJobBody(controlNo)).applied());
        // Another order's setup run moves onto the freed machine, and off it again.
        std::string holder; // that order
        // Hands the first setup run under way of another order to `change` and reports whether
        // there was one. The choice does not look at the machine, so the second call finds the
        // same run again after its machine was changed. The edit goes straight into the state, not
        // through a request.
        const auto otherRun = [&](const std::function<void(Json & run)>& change) {
            std::lock_guard lock(standIn.server.state().mutex);
            for (auto& [number, work] : standIn.server.state().machineWork.items()) {
                // `[]` adds a null where a member is missing, and a loop over null makes no pass,
                // so an order without setup stages is skipped.
                for (Json& stage : work["setup"]["stages"]) {
                    if (number != closedRun->controlNo && devserver::inProgress(stage["active_run"])) {
                        change(stage["active_run"]);
                        holder = number;
                        return true;
                    }
                }
            }
            return false;
        };
        std::string otherMachine;
        QVERIFY(otherRun([&](Json& run) {
            // Remembered so that the run can be moved back later; that is what frees the closed
            // run's machine.
            otherMachine = run.value("machine_no", "");
            run["machine_no"] = closedRun->machine.toStdString();
        }));
        const BatchReply refused = send(undoForceCloseJobBody(controlNo));
        QCOMPARE(refused.outcome, BatchReply::Outcome::Refused);
        // It names the machine, in the admin's words, and the order whose work holds it.
        QCOMPARE(jsonText(refused.body, "message_key"), QStringLiteral("undo_force_close_machine_held"));
        QCOMPARE(jsonText(refused.body, "machine_code"), closedRun->machine);
        QVERIFY(!jsonText(refused.body, "machine_name").isEmpty());
        // `holder` was set by `otherRun`, so this proves that the refusal names the order actually
        // moved onto the machine.
        QCOMPARE(jsonText(refused.body, "holder_control_no"), QString::fromStdString(holder));
        {
            std::lock_guard lock(standIn.server.state().mutex);
            // The refused undo must not have reopened the order halfway: its process code still
            // says closed.
            QCOMPARE(standIn.server.state().jobs[closedRun->controlNo]["job"].value("current_process_code", ""),
                     std::string("FORCE_CLOSED"));
        }
        QVERIFY(otherRun([&](Json& run) { run["machine_no"] = otherMachine; }));
        QVERIFY(send(undoForceCloseJobBody(controlNo)).applied());
        // No request follows, so this lock may last until the end of the test.
        std::lock_guard lock(standIn.server.state().mutex);
        bool runsAgain = false;
        for (const Json& stage : standIn.server.state().machineWork[closedRun->controlNo]["production"]["stages"]) {
            // The id is compared as well: the undo has to bring back the same run, not start a new
            // one in its place.
            runsAgain = runsAgain
                || (devserver::inProgress(stage["active_run"])
                    && stage["active_run"].value("id", 0LL) == closedRun->id);
        }
        QVERIFY(runsAgain);
    }

    // Field work offers nothing on a closed order's machine, and says why.
    void fieldWorkOffersNothingOnAClosedOrder()
    {
        StandIn standIn;
        const std::optional<NamedRun> run = runUnderWay(standIn.server, "production", "");
        QVERIFY(run);
        const QString cookie = standInCookie("A001", "admin123");
        const QString controlNo = QString::fromStdString(run->controlNo);
        QVERIFY(awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo), cookie,
                                           BatchRequestHabits::detail()))
                    .applied());
        // Asks at the very machine the run was on, where an open order could have continued its
        // work, so the refusal comes from the close and not from a wrong machine.
        const FieldWorkResolve offered =
            awaitTask(FieldWorkApi(cookie, QStringLiteral("zh-TW")).resolve(controlNo, run->machine));
        QVERIFY(!offered.canSetup && !offered.canProduction);
        QVERIFY(!offered.canContinueSetup && !offered.canContinueProduction);
        // Both sides give the same key that the refused writes return, so a user reads one reason
        // wherever the closed order turns up.
        QCOMPARE(offered.setupBlockedReason.value_or(QString()), QStringLiteral("setup_job_force_closed"));
        QCOMPARE(offered.productionBlockedReason.value_or(QString()), QStringLiteral("setup_job_force_closed"));
    }
};

// As the class is defined in this source file, its meta-object code comes in through the include
// below.
TOVRA_TEST(ForceCloseRoutesTest)
#include "force_close_routes_test.moc"
