/*
 * Answers the statistics requests of `/api/stats_api.php`. The handler locks the state, checks
 * session and permission, turns the request into a `Period` and reads the records once into
 * `StatsRecords`; the `action` then picks the function that builds the reply. Figures by day use
 * one `StatsWindow` per day, other figures one for the whole period. Working time goes through
 * `workedIn`, which cuts it to the window and takes out the machine's faults, and overlapping
 * stretches are merged before they are measured. The NG lists are read from the NG ledger and not
 * from these records.
 */
#include "local_time.h"
#include "machine_names.h"
#include "ng_ledger.h"
#include "ng_reason_names.h"
#include "routes.h"
#include "setup_work.h"
#include "stats_percent.h"
#include "stats_records.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace devserver {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Longer custom ranges are refused: a day brings a row per machine.
constexpr long long kLongestRangeDays = 366;
constexpr long long kPageSize = 30;

// Taiwan's calendar day now.
sys_days taiwanToday()
{
    // The eight hours are added before cutting to days, so the date changes at midnight in Taiwan
    // and not at midnight UTC: 17:00 UTC on the 1st is already the 2nd.
    return std::chrono::floor<days>(std::chrono::sys_seconds(std::chrono::seconds(nowSeconds()))
                                    + std::chrono::hours(8));
}

std::string dateText(sys_days day)
{
    const std::chrono::year_month_day date{day};
    char text[16];
    // The zero padding matters beyond looks: `peopleOf` and `ngItemsOf` compare these texts as
    // strings, which follows the calendar only when all parts have a fixed width.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

std::optional<sys_days> parseDate(const std::string& text)
{
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char tail = 0;
    // `%c` reads a fourth field if anything follows the day, so exactly three means nothing is
    // left over. The length alone would let `2000-1-005` through, ten characters of which the day
    // takes only `00`.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // Three numbers need not be a date: the 31st of April or month 13 is refused here.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days(date);
}

// Both days belong to the period. `today` chooses the shape of some replies and is set only for
// the period named `today`; a custom range of just the current day has it false and is answered by
// rows.
struct Period {
    sys_days from;
    sys_days to;
    bool today = false;

    std::vector<sys_days> daysOf() const
    {
        std::vector<sys_days> out;
        for (sys_days day = from; day <= to; day += days(1)) {
            out.push_back(day);
        }
        return out;
    }
};

// The period a request names; none for an unknown period or bad custom days.
std::optional<Period> periodOf(const httplib::Request& request)
{
    const sys_days today = taiwanToday();
    const std::string period = request.get_param_value("period");
    if (period == "today") {
        return Period{today, today, true};
    }
    if (period == "week") {
        // On a Wednesday, 3, the week starts two days back; on a Monday, 1, it is the day itself.
        const unsigned weekday = std::chrono::weekday(today).iso_encoding(); // Monday 1
        return Period{today - days(weekday - 1), today};
    }
    if (period == "month") {
        const std::chrono::year_month_day date{today};
        return Period{sys_days(date.year() / date.month() / 1), today};
    }
    if (period == "custom") {
        const auto from = parseDate(request.get_param_value("date_from"));
        const auto to = parseDate(request.get_param_value("date_to"));
        // The difference is one less than the number of days: the same day twice gives 0 and is
        // one day, and 365 is the longest accepted, a range of 366 days.
        if (!from || !to || *to < *from || (*to - *from).count() >= kLongestRangeDays) {
            return std::nullopt;
        }
        return Period{*from, *to};
    }
    return std::nullopt;
}

bool containsIgnoringCase(std::string text, std::string part)
{
    const auto lower = [](std::string& value) {
        // Only the letters A to Z are folded, byte by byte, so the bytes of Chinese characters in
        // UTF-8 are left alone and still match exactly.
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

// One page of a list, with its count and page number.
Json paged(Json reply, const std::vector<Json>& all, const httplib::Request& request, bool everything)
{
    long long page = 1;
    // `stoll` throws on an empty or non-numeric text, which is the usual case of a request that
    // names no page. Zero and negative pages are raised to 1.
    try {
        page = std::max(1LL, std::stoll(request.get_param_value("page")));
    } catch (const std::exception&) {
        page = 1;
    }
    Json items = Json::array();
    if (everything) {
        items = Json(all);
        page = 1;
    } else {
        // Page 1 starts at index 0 and page 3 at 60. A page past the end gives an empty list,
        // while `total` still tells how many there are.
        const long long start = (page - 1) * kPageSize;
        for (long long index = start; index < (long long)all.size() && index < start + kPageSize; ++index) {
            items.push_back(all[std::size_t(index)]);
        }
    }
    reply["items"] = std::move(items);
    reply["total"] = all.size();
    reply["page"] = page;
    // With everything sent, the page size is the list's own length, so the reply describes a
    // single page.
    reply["page_size"] = everything ? (long long)all.size() : kPageSize;
    return reply;
}

// A stretch of the period the figures are of: a day, or the whole period; never past now.
struct StatsWindow {
    long long from = 0;
    long long to = 0;  // the period's end, or now
    long long end = 0; // the period's end

    // Whether a moment of the records falls in the window: now does, the period's end does not.
    bool holds(long long at) const { return at >= from && at <= to && at < end; }
    // The time that has passed in the window, not its full length, so today's idle time does not
    // include hours still to come.
    long long seconds() const { return std::max(0LL, to - from); }
};

StatsWindow statsWindowOf(sys_days first, sys_days last, long long now)
{
    // At 15:00 today, `to` is `from` + 54000 and `end` is `from` + 86400; for a past day both are
    // its end. A run that ended exactly at midnight thus belongs to the new day only. For a day
    // still ahead, `to` is held at `from` and the window has no length.
    const long long from = localSecondsOf(Json(dateText(first)));
    const long long end = localSecondsOf(Json(dateText(last))) + 24 * 3600;
    return {from, std::max(from, std::min(end, now)), end};
}

const char* statsDeptOf(const std::string& kind)
{
    // An empty or unknown kind becomes `other`, so a machine no longer in the catalogue still
    // lands in a department.
    return kind == "lathe" ? "lathe" : kind == "mill" ? "mill" : "other";
}

// Every figure of a reply follows from these records, read once per request at one now.
struct StatsRecords {
    long long now = 0;
    std::string language;
    Json catalogue;
    std::vector<StatsWork> work;
    std::map<std::string, Stretches> down;    // machine key → its faults
    std::map<std::string, std::string> kinds; // machine key → catalogue kind
    std::vector<StatsDelivery> deliveries;

    // Empty for a machine the catalogue does not have; the callers sort it under `other` or leave
    // it out.
    std::string kindOf(const std::string& machine) const
    {
        const auto found = kinds.find(machine);
        return found == kinds.end() ? std::string() : found->second;
    }
    // What a run worked in the window while its machine was not down.
    Stretches workedIn(const StatsWork& run, const StatsWindow& window) const
    {
        // A run can go on in the records while its machine is down, so the faults are taken out as
        // well as the run's own pauses. Without this the same seconds would be both worked and
        // faulty in a machine's figures.
        const Stretches worked = run.working.within(window.from, window.to);
        const auto fault = down.find(run.machine);
        return fault == down.end() ? worked : worked.minus(fault->second);
    }
};

StatsRecords statsRecordsOf(const DevState& state, const std::string& language)
{
    StatsRecords records;
    records.now = nowSeconds();
    records.language = language;
    records.catalogue = state.adminMachines;
    // The same `now` ends the open runs and the open faults. A second clock reading between the
    // two could leave a second in which a machine is idle or down in one list only.
    records.work = statsWorkOf(state, records.now);
    for (const StatsFault& fault : statsFaultsOf(state, records.now)) {
        // Added into one set per machine, so two fault records that overlap are counted once.
        records.down[fault.machine].add(fault.down);
    }
    for (const Json& machine : state.adminMachines) {
        // Filed under the normalised code, as the runs carry it; the raw catalogue code might not
        // be found by `kindOf`.
        records.kinds[machineKey(machine.value("machine_code", ""))] = machine.value("kind", "");
    }
    records.deliveries = statsDeliveriesOf(state);
    return records;
}

bool statsIsSetup(const StatsWork& run)
{
    return run.type == "setup" || run.type == "sample";
}

// A machine's time in the window: down while a fault record stands, setting up or producing
// while a run works on it (not while paused, nor while down), idle the rest. A disabled machine
// has no time to use.
Json statsMachineFigures(const DevState& state, const StatsRecords& records, const Json& catalogued,
                         const StatsWindow& window)
{
    const std::string machine = machineKey(catalogued.value("machine_code", ""));
    Stretches setup;
    Stretches production;
    long long setups = 0;
    for (const StatsWork& run : records.work) {
        if (run.machine != machine) {
            continue;
        }
        const Stretches worked = records.workedIn(run, window);
        if (statsIsSetup(run)) {
            // A setup counts in each window it worked in, so one that runs past midnight is
            // counted on both days.
            setups += worked.seconds() > 0 ? 1 : 0;
            setup.add(worked);
        } else {
            production.add(worked);
        }
    }
    const auto fault = records.down.find(machine);
    const long long faultSeconds =
        fault == records.down.end() ? 0 : fault->second.within(window.from, window.to).seconds();
    const long long setupSeconds = setup.seconds();
    // Time that is both setup and production counts as setup only. With setup from 9:00 to 10:00
    // and production from 9:30 to 11:00, each gets 3600 seconds and `used` is 7200, the two hours
    // that passed.
    const long long productionSeconds = production.minus(setup).seconds();
    // Zero for a disabled machine, which makes its utilisation null and not 0 percent, as
    // `statsPercent` has no whole to divide by.
    const long long available = catalogued.value("is_active", false) ? window.seconds() : 0;
    const long long used = setupSeconds + productionSeconds;
    // The idle time is what is left: of 28800 seconds available, 7200 used and 3600 down leave
    // 18000. It is held at 0 for a disabled machine, whose recorded work would otherwise make it
    // negative.
    Json figures{{"machine_code", catalogued.value("machine_code", "")},
                 {"machine_name", machineNameIn(state, catalogued.value("machine_code", ""), records.language)},
                 {"setup_count", setups},
                 {"setup_seconds", setupSeconds},
                 {"production_seconds", productionSeconds},
                 {"fault_seconds", faultSeconds},
                 {"idle_seconds", std::max(0LL, available - used - faultSeconds)},
                 {"used_seconds", used},
                 {"available_seconds", available}};
    // `used` is capped at `available`, so the figure cannot pass 100. 7200 of 28800 gives 25.0.
    figures["utilization_pct"] = statsPercent(std::min(used, available), available);
    return figures;
}

Json machinesOf(const DevState& state, const StatsRecords& records, const Period& period)
{
    if (period.today) {
        // Today's lathes and mills, grouped for the screen and as rows for the workbook.
        const StatsWindow window = statsWindowOf(period.from, period.to, records.now);
        Json groups{{"lathe", Json::array()}, {"mill", Json::array()}, {"other", Json::array()}};
        Json rows = Json::array();
        for (const Json& machine : records.catalogue) {
            const std::string kind = machine.value("kind", "");
            // This view has lathes and mills only, so `groups[kind]` meets no other key and
            // `other` stays empty. The rows by day further down keep every machine of the
            // catalogue.
            if (kind != "lathe" && kind != "mill") {
                continue;
            }
            const Json figures = statsMachineFigures(state, records, machine, window);
            groups[kind].push_back(figures);
            Json row{{"date", dateText(period.from)}, {"dept", kind}};
            row.update(figures);
            rows.push_back(std::move(row));
        }
        return Json{{"groups", groups}, {"rows", rows}};
    }
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        const StatsWindow window = statsWindowOf(day, day, records.now);
        for (const Json& machine : records.catalogue) {
            Json row{{"date", dateText(day)}};
            // A machine without a kind gets its row without `dept`, not with an empty one.
            if (const std::string kind = machine.value("kind", ""); !kind.empty()) {
                row["dept"] = kind;
            }
            row.update(statsMachineFigures(state, records, machine, window));
            rows.push_back(std::move(row));
        }
    }
    return Json{{"rows", rows}};
}

// Who set up what, on lathes and mills: the time of each technician's setup and sample runs in
// the period, by day, as a union (never longer than the day so far).
Json technicianSetupOf(const StatsRecords& records, const Period& period)
{
    // The keys of both maps also set the order of the reply: rows by day, then department, then
    // name.
    std::map<std::tuple<std::string, std::string, std::string>, Stretches> byDay; // day, dept, name
    std::map<std::pair<std::string, std::string>, Stretches> byPerson;            // dept, name
    for (const sys_days day : period.daysOf()) {
        const StatsWindow window = statsWindowOf(day, day, records.now);
        for (const StatsWork& run : records.work) {
            const std::string kind = records.kindOf(run.machine);
            if (!statsIsSetup(run) || (kind != "lathe" && kind != "mill")) {
                continue;
            }
            const Stretches worked = records.workedIn(run, window);
            if (worked.seconds() > 0) {
                // Adding to a set of stretches merges overlaps. Someone who set up one machine
                // from 9:00 to 11:00 and another from 10:00 to 12:00 has 10800 seconds, not 14400.
                byDay[{dateText(day), kind, run.operatorName}].add(worked);
                // The windows of different days do not overlap, so the person's total is the sum
                // of their days.
                byPerson[{kind, run.operatorName}].add(worked);
            }
        }
    }
    const auto person = [](const std::string& name, const Stretches& worked) {
        // A run without an operator is kept and marked, so its time does not vanish from the
        // figures; all such runs of a department share one entry.
        Json entry = name.empty() ? Json{{"unrecorded", true}} : Json{{"operator_name", name}};
        entry["setup_seconds"] = worked.seconds();
        return entry;
    };
    Json groups{{"lathe", Json::array()}, {"mill", Json::array()}};
    for (const auto& [key, seconds] : byPerson) {
        // Both groups exist beforehand, and the filter above lets no other kind in.
        groups[key.first].push_back(person(key.second, seconds));
    }
    Json rows = Json::array();
    for (const auto& [key, seconds] : byDay) {
        Json row{{"date", std::get<0>(key)}, {"dept", std::get<1>(key)}};
        row.update(person(std::get<2>(key), seconds));
        rows.push_back(std::move(row));
    }
    return Json{{"groups", groups}, {"rows", rows}};
}

// A production run's time past its expected end, within the window.
long long statsOverdueSecondsIn(const StatsWork& run, const StatsWindow& window)
{
    if (run.type != "production" || run.expectedEnd < 0) {
        return 0;
    }
    // A run still going ends at `now`, so its overdue time grows from request to request. One due
    // at 10:00 and ended at 12:00 gives 7200 seconds. Cutting to the window shares a delay over
    // midnight between its two days.
    return Stretches(run.expectedEnd, run.end).within(window.from, window.to).seconds();
}

// Each machine that produced in a day: its production time, the time its runs that ended then
// should have taken (piece time × pieces) against the time they took, and its runs past their
// expected end.
Json efficiencyOf(const DevState& state, const StatsRecords& records, const Period& period)
{
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        const StatsWindow window = statsWindowOf(day, day, records.now);
        for (const Json& machine : records.catalogue) {
            const std::string code = machine.value("machine_code", "");
            Stretches production;
            long long theoretical = 0;
            long long taken = 0;
            long long overdueCount = 0;
            long long overdueSeconds = 0;
            for (const StatsWork& run : records.work) {
                if (run.machine != machineKey(code) || run.type != "production") {
                    continue;
                }
                // Merged, so runs that overlap on one machine do not give it more production time
                // than has passed.
                production.add(records.workedIn(run, window));
                // A run is judged on the day it ended, with its whole working time, even if it
                // began the day before: its pieces are known only as one total and cannot be split
                // by day. Runs without a piece time are left out of both sums, or their time would
                // lower the achievement with nothing to set against it.
                if (run.completed && window.holds(run.end) && run.pieceSeconds > 0) {
                    // 50 pieces at 120 seconds should take 6000; if the run worked 7500, the
                    // achievement is 80.0 percent.
                    theoretical += run.pieceSeconds * run.processed;
                    taken += run.working.seconds();
                }
                const long long overdue = statsOverdueSecondsIn(run, window);
                overdueCount += overdue > 0 ? 1 : 0;
                // Summed run by run, so two overdue runs on one machine count their common time
                // twice, unlike a person's overdue time in `peopleOf`.
                overdueSeconds += overdue;
            }
            // A machine with nothing to report for the day gets no row. An overdue run alone is
            // enough for one, even if it did not work that day.
            if (production.seconds() == 0 && theoretical == 0 && overdueCount == 0) {
                continue;
            }
            rows.push_back(Json{{"date", dateText(day)},
                                {"dept", statsDeptOf(machine.value("kind", ""))},
                                {"machine_code", code},
                                {"machine_name", machineNameIn(state, code, records.language)},
                                {"production_seconds", production.seconds()},
                                {"theoretical_seconds", theoretical},
                                {"achievement_pct", statsPercent(theoretical, taken)},
                                {"overdue_count", overdueCount},
                                {"overdue_seconds", overdueSeconds}});
        }
    }
    // The list's key depends on the period: `items` for today, `rows` for the others.
    return Json{{period.today ? "items" : "rows", rows}};
}

// The production runs completed in each day and department, those past their expected end, and
// the orders whose every stage was completed then.
Json summaryOf(const StatsRecords& records, const Period& period)
{
    Json completed{{"lathe", 0}, {"mill", 0}, {"other", 0}};
    Json overdue{{"lathe", 0}, {"mill", 0}, {"other", 0}};
    long long deliverable = 0;
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        const StatsWindow window = statsWindowOf(day, day, records.now);
        // Starting with all three departments at zero gives each day the same three rows, also
        // when nothing happened.
        std::map<std::string, std::array<long long, 3>> counts{{"lathe", {}}, {"mill", {}}, {"other", {}}};
        for (const StatsWork& run : records.work) {
            if (run.type != "production") {
                continue;
            }
            std::array<long long, 3>& count = counts[statsDeptOf(records.kindOf(run.machine))];
            count[0] += run.completed && window.holds(run.end) ? 1 : 0;
            // Counted once, on the day its expected end falls in, and not again on later days. A
            // run due at 17:00 and still going at 17:30 counts; one that ended at 16:50 does not.
            // `holds` keeps out an expected end that is still to come.
            count[1] += run.expectedEnd >= 0 && window.holds(run.expectedEnd) && run.end > run.expectedEnd ? 1 : 0;
        }
        for (const StatsDelivery& delivery : records.deliveries) {
            // An order is placed by the machine of its last stage, on the day its last run ended.
            counts[statsDeptOf(records.kindOf(delivery.machine))][2] += window.holds(delivery.at) ? 1 : 0;
        }
        for (const char* dept : {"lathe", "mill", "other"}) {
            const std::array<long long, 3>& count = counts[dept];
            completed[dept] = completed[dept].get<long long>() + count[0];
            overdue[dept] = overdue[dept].get<long long>() + count[1];
            // One total over the departments, while the two figures above are kept apart for each.
            deliverable += count[2];
            rows.push_back({{"date", dateText(day)},
                            {"dept", dept},
                            {"completed_work", count[0]},
                            {"overdue_work", count[1]},
                            {"deliverable_jobs", count[2]}});
        }
    }
    Json reply{{"date_from", dateText(period.from)},
               {"date_to", dateText(period.to)},
               {"completed_work", completed},
               {"overdue_work", overdue},
               {"deliverable_jobs", deliverable}};
    // For today the totals already are the day's figures, and the rows by department are not sent.
    if (!period.today) {
        reply["rows"] = rows;
    }
    return reply;
}

// Every setup and sample completed in the period, newest first: its own time, its stage's piece
// time and what its order's runs of that stage took a piece.
Json drawingHistoryOf(const StatsRecords& records, const Period& period, const httplib::Request& request)
{
    const StatsWindow window = statsWindowOf(period.from, period.to, records.now);
    const std::string query = request.get_param_value("q");
    // Pointers into `records.work`, which is const here, so sorting moves no entries and they stay
    // valid until the reply is built.
    std::vector<const StatsWork*> done;
    for (const StatsWork& run : records.work) {
        // An empty `q` lets every drawing through. Entries without a drawing number are left out
        // even then, as the list is one of drawings.
        if (statsIsSetup(run) && run.completed && window.holds(run.end) && !run.drawingNo.empty()
            && (query.empty() || containsIgnoringCase(run.drawingNo, query))) {
            done.push_back(&run);
        }
    }
    std::sort(done.begin(), done.end(), [](const StatsWork* a, const StatsWork* b) {
        // `b` stands first for the end time only, which turns that one part round: latest end
        // first, and among equal ends the control number and stage rising.
        return std::tie(b->end, a->controlNo, a->stageNo) < std::tie(a->end, b->controlNo, b->stageNo);
    });
    std::vector<Json> items;
    for (const StatsWork* run : done) {
        // The record's own time: counted back from a second read of the clock, it could be a second off.
        const std::string completedAt = localTimeAt(run->end);
        // The duration recorded at completion is preferred, so the list shows the same figure as
        // the work order. At -1 there is none, and the working stretches are measured.
        Json item{{"drawing_no", run->drawingNo},
                  {"control_no", run->controlNo},
                  {"date", completedAt.substr(0, 10)},
                  {"completed_at", completedAt},
                  {"setup_seconds", run->durationSeconds >= 0 ? run->durationSeconds : run->working.seconds()}};
        // Left out when there is none, so that a missing piece time does not read as 0 seconds.
        if (run->pieceSeconds > 0) {
            item["piece_seconds"] = run->pieceSeconds;
        }
        long long pieces = 0;
        long long seconds = 0;
        // All completed production runs of the same order and stage count here, also those that
        // ended outside the period, because they show how that setup turned out.
        for (const StatsWork& made : records.work) {
            if (made.type == "production" && made.completed && made.controlNo == run->controlNo
                && made.stageNo == run->stageNo) {
                pieces += made.processed;
                seconds += made.working.seconds();
            }
        }
        if (pieces > 0) {
            // Whole seconds, cut: 1000 seconds for 30 pieces give 33. The check above keeps a
            // stage without pieces from dividing by zero.
            item["avg_piece_seconds"] = seconds / pieces;
        }
        items.push_back(std::move(item));
    }
    return paged(Json::object(), items, request, false);
}

// The technicians by their setups in the period and the workers by their production runs, each
// with the drawings of the standing NG of their runs (of setups, of production).
Json peopleOf(DevState& state, const StatsRecords& records, const Period& period)
{
    const StatsWindow window = statsWindowOf(period.from, period.to, records.now);
    // A person's time is the union of their stretches: one cannot work longer than the period.
    struct Person {
        // One structure serves both lists; a technician's entry fills the setup fields and a
        // worker's the production ones.
        long long setups = 0;
        Stretches setup;
        std::set<std::string> orders;
        Stretches overdue;
        long long theoretical = 0;
        long long taken = 0;
        long long processed = 0;
        long long ng = 0;
        std::set<std::string> ngDrawings;
    };
    std::map<std::string, Person> masters;
    std::map<std::string, Person> operators;
    for (const StatsWork& run : records.work) {
        const long long seconds = records.workedIn(run, window).seconds();
        const bool endedIn = run.completed && window.holds(run.end);
        if (statsIsSetup(run)) {
            // A setup counts when it worked within the period, whether or not it was completed
            // there.
            if (seconds > 0) {
                Person& person = masters[run.operatorName];
                person.setups += 1;
                person.setup.add(records.workedIn(run, window));
            }
            continue;
        }
        // A run that ended in the period is kept even if it worked no second in it, for instance
        // because it was paused until its end; its pieces and NG would be lost otherwise.
        if (seconds == 0 && !endedIn) {
            continue;
        }
        Person& person = operators[run.operatorName];
        // A set, so several runs of one order make one order handled.
        person.orders.insert(run.controlNo);
        if (run.expectedEnd >= 0) {
            // Merged, so somebody with two machines overdue at the same time is late for that time
            // once.
            person.overdue.add(Stretches(run.expectedEnd, run.end).within(window.from, window.to));
        }
        // The quantities belong to the period in which the run was completed, as in
        // `efficiencyOf`; until then only its time and its order count.
        if (endedIn) {
            person.processed += run.processed;
            person.ng += run.ng;
            if (run.pieceSeconds > 0) {
                person.theoretical += run.pieceSeconds * run.processed;
                person.taken += run.working.seconds();
            }
        }
    }
    const std::string from = dateText(period.from);
    const std::string to = dateText(period.to);
    for (const NgPlace& place : allNgRecords(state)) {
        const Json record = ngModuleRecord(state, place);
        const std::string day = record.value("created_at", "").substr(0, 10);
        // The NG of a run is its operator's, whoever registered it; NG of no run is nobody's.
        const Json& ran = record["operator_name"];
        // The dates are compared as texts of the form `dateText` gives, both end days included. A
        // record without a creation time has an empty day, which sorts before `from` and drops
        // out.
        if (record.value("is_voided", false) || day < from || day > to || !ran.is_string()) {
            continue;
        }
        std::map<std::string, Person>& people = place.type == "setup" ? masters : operators;
        // Looked up and not created: NG alone does not put somebody on the list if they had no
        // counted run in the period.
        if (const auto found = people.find(ran.get<std::string>()); found != people.end()) {
            // Counts drawings and not records: three NG records on one drawing make one.
            found->second.ngDrawings.insert(record.value("drawing_no", ""));
        }
    }
    const auto named = [](const std::string& name) {
        return name.empty() ? Json{{"unrecorded", true}} : Json{{"operator_name", name}};
    };
    Json masterList = Json::array();
    for (const auto& [name, person] : masters) {
        Json entry = named(name);
        entry.update(Json{{"setup_count", person.setups},
                          {"setup_seconds", person.setup.seconds()},
                          {"ng_drawing_count", (long long)person.ngDrawings.size()}});
        masterList.push_back(std::move(entry));
    }
    Json operatorList = Json::array();
    for (const auto& [name, person] : operators) {
        Json entry = named(name);
        // The NG rate sets the NG against the pieces of the same completed runs: 3 of 200 give
        // 1.5. With nothing processed, both percentages can only be null.
        entry.update(Json{{"job_count", (long long)person.orders.size()},
                          {"overdue_seconds", person.overdue.seconds()},
                          {"achievement_pct", statsPercent(person.theoretical, person.taken)},
                          {"ng_drawing_count", (long long)person.ngDrawings.size()},
                          {"ng_rate_pct", statsPercent(person.ng, person.processed)},
                          {"setup_count", 0}});
        operatorList.push_back(std::move(entry));
    }
    return Json{{"date_from", from}, {"date_to", to}, {"masters", masterList}, {"operators", operatorList}};
}

// The NG registered in the period that stands (not voided), as the NG module records it, each
// reason named in the language.
std::vector<Json> ngItemsOf(DevState& state, const Period& period, const std::string& language)
{
    const std::string from = dateText(period.from);
    const std::string to = dateText(period.to);
    std::vector<Json> items;
    for (const NgPlace& place : allNgRecords(state)) {
        const Json record = ngModuleRecord(state, place);
        // The first ten characters of the creation time are its date.
        const std::string day = record.value("created_at", "").substr(0, 10);
        if (record.value("is_voided", false) || day < from || day > to) {
            continue;
        }
        Json item{{"date", day},
                  {"drawing_no", record["drawing_no"]},
                  {"control_no", record["control_no"]},
                  {"ng_qty", record["quantity"]}};
        // The name here is that of the person who registered the NG, whereas `peopleOf` goes by
        // the operator of the run.
        const Json& registrar = record["created_by_name"];
        if (registrar.is_string() && !registrar.get<std::string>().empty()) {
            item["operator_name"] = registrar;
        } else {
            item["unrecorded"] = true;
        }
        // Without a name the item goes out with no `reason`; `ngOf` then adds its quantity to the
        // total but leaves it out of the ranking.
        if (const std::string reason = ngReasonNameIn(state, record["ng_type"], record, language); !reason.empty()) {
            item["reason"] = reason;
        }
        items.push_back(std::move(item));
    }
    // Newest day first. The sort is stable, so records of the same day keep the order the ledger
    // gave them.
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return a["date"].get<std::string>() > b["date"].get<std::string>();
    });
    return items;
}

Json ngOf(DevState& state, const Period& period, const httplib::Request& request)
{
    const std::vector<Json> items = ngItemsOf(state, period, request.get_param_value("lang"));
    long long total = 0;
    // Each reason with its distinct control numbers. An order with three NG records for one reason
    // counts once there, so the ranking shows how widespread a reason is and not how many pieces
    // it cost.
    std::map<std::string, std::vector<std::string>> sheets;
    for (const Json& item : items) {
        // Summed over all items before they are cut into pages, so the total is the same on every
        // page.
        total += item["ng_qty"].get<long long>();
        if (item.contains("reason")) {
            std::vector<std::string>& controls = sheets[item["reason"].get<std::string>()];
            const std::string control = item["control_no"].get<std::string>();
            if (std::find(controls.begin(), controls.end(), control) == controls.end()) {
                controls.push_back(control);
            }
        }
    }
    std::vector<std::pair<std::string, long long>> ranked;
    for (const auto& [reason, controls] : sheets) {
        ranked.emplace_back(reason, (long long)controls.size());
    }
    // Most orders first. The map gave the reasons in the order of their names, and the stable sort
    // keeps that order among equal counts.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json reasons = Json::array();
    for (const auto& [reason, count] : ranked) {
        reasons.push_back({{"reason", reason}, {"job_count", count}});
    }
    // `all=1` sends the whole list in one reply; otherwise the page asked for.
    return paged(Json{{"ng_qty_total", total}, {"reasons", reasons}}, items, request,
                 request.get_param_value("all") == "1");
}

// The labels the client has no built-in text for.
void seedStatsTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"stats_overview", "總覽"},
        {"stats_by_drawing", "依圖號"},
        {"stats_by_machine", "依機台"},
        {"stats_setup", "技師架機"},
        {"stats_efficiency", "生產效率"},
        {"stats_ng", "NG 統計"},
        {"stats_operator", "人員統計"},
        {"stats_today", "今日"},
        {"stats_week", "本週"},
        {"stats_export_excel", "匯出 Excel"},
        {"stats_search", "搜尋"},
        {"stats_search_drawing", "搜尋圖號"},
        {"stats_empty", "沒有資料"},
        {"stats_no_permission", "沒有統計權限"},
        {"stats_lib_missing", "伺服器未提供統計"},
        {"stats_server_error", "統計伺服器錯誤"},
        {"stats_timeout", "統計讀取逾時"},
        {"stats_invalid_range", "日期區間不正確"},
        {"prod_seconds", "秒"},
        {"stats_cannot_compute", "無法計算"},
        {"stats_completed_work", "完工件數"},
        {"stats_overdue_work", "逾期件數"},
        {"stats_deliverable_jobs", "可交貨製令"},
        {"stats_completed_date", "日期"},
        {"prod_piece_time_short", "單件工時"},
        {"stats_theory_time", "理論工時"},
        {"stats_production_achievement", "生產達成率"},
        {"stats_overdue", "逾期次數"},
        {"stats_overdue_seconds", "逾期時間"},
        {"stats_ng_qty", "NG 數量"},
        {"stats_ng_drawings", "NG 圖號"},
        {"stats_top_reasons_jobs", "主要 NG 原因（工單數）"},
        {"stats_ng_job_sheets", "張工單"},
        {"stats_technicians", "技師"},
        {"stats_workers", "作業員"},
        {"stats_processed_jobs", "處理製令"},
        {"stats_operator_achievement", "個人達成率"},
        {"stats_ng_drawing_count", "NG 圖數"},
        {"stats_ng_rate", "NG 率"},
        {"stats_person", "人員"},
        {"stats_machine_name", "機台"},
        {"control_no", "管制編號"},
        {"stats_xlsx_saved", "已儲存 Excel"},
        {"stats_xlsx_copied", "無法儲存，已複製檔名"},
        {"stats_csv_path", "路徑"},
    };
    for (const auto& [key, text] : rows) {
        // A text seeded earlier stays: some of these keys are shared with other screens, and their
        // wording must not change because of the statistics.
        if (!texts["zh-TW"].contains(key)) {
            texts["zh-TW"][key] = text;
        }
    }
}

} // namespace

void registerStatsRoutes(httplib::Server& server, DevState& state)
{
    {
        // Held only while the texts are seeded. The handler below takes the same mutex for each
        // request.
        std::lock_guard<std::mutex> lock(state.mutex);
        seedStatsTexts(state.texts);
    }
    // The handler keeps a reference to `state`, which must therefore live as long as the server
    // can call it.
    server.Get("/api/stats_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        // Held until the reply is built, so all figures come from one unchanged state. The
        // functions called from here count on it and must not lock the mutex themselves:
        // `std::mutex` cannot be taken twice by one thread.
        std::lock_guard<std::mutex> lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            refuse(response, "login_required", 401);
            return;
        }
        if (!employeeHolds(*employee, "module_stats")) {
            refuse(response, "stats_no_permission", 403);
            return;
        }
        const std::optional<Period> period = periodOf(request);
        if (!period) {
            // Sent with status 200, unlike the other refusals: the client has to find this one in
            // the body.
            refuse(response, "stats_invalid_range", 200);
            return;
        }
        const std::string asked = request.get_param_value("lang");
        // The language of the request comes before the employee's own. The records are read before
        // the action is looked at, so every action starts from the same snapshot.
        const StatsRecords records = statsRecordsOf(state, asked.empty() ? employee->language : asked);
        const std::string action = request.get_param_value("action");
        Json reply;
        if (action == "summary") {
            reply = summaryOf(records, *period);
        } else if (action == "drawing_history") {
            reply = drawingHistoryOf(records, *period, request);
        } else if (action == "machines") {
            reply = machinesOf(state, records, *period);
        } else if (action == "technician_setup") {
            reply = technicianSetupOf(records, *period);
        } else if (action == "efficiency") {
            reply = efficiencyOf(state, records, *period);
        } else if (action == "ng") {
            reply = ngOf(state, *period, request);
        } else if (action == "people") {
            reply = peopleOf(state, records, *period);
        } else {
            refuse(response, "stats_server_error", 400);
            return;
        }
        // Set in one place for all actions, after the builder has replaced `reply`; set any
        // earlier, it would be overwritten.
        reply["success"] = true;
        replyJson(response, reply);
    });
}

} // namespace devserver
