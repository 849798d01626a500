/*
 * Turns a section's JSON reply into the cells of a workbook and hands them to the xlsx writer.
 * _buildExcelBytes picks the path by kind: plain sheets are a header list with rows beneath it,
 * while setup, machine and efficiency split their records by department into side-by-side blocks,
 * and operator puts two groups of people next to each other. Small cell helpers read one JSON
 * member each and give it the cell type of its column. Headers and cells are matched by position
 * alone, so the two lists of a sheet must change together. Much of the work runs on references
 * into the reply, which has to stay alive and unchanged until the bytes are built.
 */
#include "core/stats/stats_section_sheets.h"

#include "core/base/saturating_math.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/machines/machine_catalog.h"
#include "core/stats/stats_api.h"
#include "core/stats/stats_format.h"
#include "core/stats/stats_xlsx_book.h"

#include <algorithm>
#include <utility>

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. A text newly used in a header, block title, sheet name or total row below
// belongs in it too.
const QStringList& statsExportTextKeys()
{
    static const QStringList keys = [] {
        QStringList out{
            "stats_completed_date",
            "stats_department",
            "stats_completed_work",
            "stats_overdue_work",
            "stats_deliverable_jobs",
            "stats_from",
            "stats_to",
            "stats_dept_lathe",
            "stats_dept_mill",
            "stats_dept_other",
            "setup_drawing_no",
            "stats_setup_time",
            "prod_piece_time_short",
            "stats_person",
            "control_no",
            "stats_ng_qty",
            "setup_ng_reason",
            "stats_machine_name",
            "stats_setup_count",
            "stats_official_prod_time",
            "stats_fault_downtime",
            "stats_idle_wait_time",
            "stats_machine_utilization",
            "stats_theory_time",
            "stats_production_achievement",
            "stats_overdue",
            "stats_overdue_seconds",
            "stats_operator_achievement",
            "stats_ng_drawing_count",
            "stats_ng_rate",
            "stats_technicians",
            "stats_workers",
            "stats_block_total",
            "stats_overview",
            "stats_by_drawing",
            "stats_by_machine",
            "stats_setup",
            "stats_efficiency",
            "stats_ng",
            "stats_operator",
            "stats_history_unrecorded",
        };
        // Machine cells take their names from the same snapshot through machineDisplayName, so the
        // catalog's keys have to be loaded along with the fixed ones.
        out.append(machineNameTextKeys());
        return out;
    }();
    return keys;
}

namespace stats {

namespace {

// A member that yields no text becomes an empty string, so a text column keeps its place in the
// row instead of shifting the cells after it.
QString textOf(const Json& row, const char* key)
{
    return jsonTextOpt(row, key).value_or(QString());
}

StatsXlsxCell dateOf(const Json& row, const char* key)
{
    return statsExcelDateCell(jsonTextOpt(row, key));
}

StatsXlsxCell numberOf(const Json& row, const char* key)
{
    return StatsXlsxNumber{statsInt(row, key)};
}

StatsXlsxCell durationOf(const Json& row, const char* key)
{
    return StatsXlsxDuration{statsInt(row, key)};
}

// achievementFill is handed on to the cell. The callers here set it for the achievement_pct
// columns and leave it off for utilisation and the NG rate.
StatsXlsxCell percentOf(const Json& row, const char* key, bool achievementFill)
{
    return StatsXlsxPercent{statsPercent(row, key), achievementFill};
}

StatsXlsxCell machineNameOf(const Json& record, const AppTextSnapshot& texts)
{
    return StatsXlsxText{
        machineDisplayName(texts, jsonTextOpt(record, "machine_code"), jsonTextOpt(record, "machine_name"))};
}

// The headers come out in the order of the keys, which has to be the order of the cells in the
// rows of the same sheet.
QStringList headersOf(const AppTextSnapshot& texts, std::initializer_list<const char*> keys)
{
    QStringList headers;
    for (const char* key : keys) {
        headers.append(texts.get(QLatin1String(key)));
    }
    return headers;
}

// Wraps plain cells in the element type the single-table writer takes. The row is taken by value
// so that its cells can be moved out; the side-by-side blocks use StatsXlsxCellRow directly and
// don't pass through here.
StatsXlsxValueRow valueRow(StatsXlsxCellRow cells)
{
    StatsXlsxValueRow row;
    row.reserve(cells.size());
    for (StatsXlsxCell& cell : cells) {
        row.emplace_back(std::move(cell));
    }
    return row;
}

// Records filed by their `dept` text, in reply order; other departments are dropped.
// References into the reply: copying tens of thousands of records costs as much as parsing them.
struct DeptRecords {
    JsonObjectRefs lathe;
    JsonObjectRefs mill;
    JsonObjectRefs other;
};

// The result refers to the same JSON objects as the input and copies none of them, so it must not
// outlive the reply. Order within a department is kept.
DeptRecords splitByDept(const JsonObjectRefs& records)
{
    DeptRecords split;
    for (const Json& record : records) {
        const Json& dept = jsonMember(record, "dept");
        // get_ptr gives null when the value isn't a string, so a record with a numeric or null
        // department is skipped without an exception. The comparison below is exact: "Lathe" would
        // match none of the three.
        const std::string* text = dept.get_ptr<const std::string*>();
        if (!text) {
            continue;
        }
        if (*text == "lathe") {
            split.lathe.emplace_back(record);
        } else if (*text == "mill") {
            split.mill.emplace_back(record);
        } else if (*text == "other") {
            split.other.emplace_back(record);
        }
    }
    return split;
}

// The shared path of the department sheets: split the records, let rowsOf make the cells of each
// block, let totalOf make its last row, then write the blocks side by side. The callbacks are the
// only part that differs between setup, machine and efficiency; headers are the same for each
// block.
template <typename Rows, typename Total>
std::optional<QByteArray> deptBlocksBytes(const JsonObjectRefs& records, const QStringList& headers,
                                          const QString& sheetName, const AppTextSnapshot& texts, const Rows& rowsOf,
                                          const Total& totalOf)
{
    const DeptRecords split = splitByDept(records);
    const auto block = [&](const char* titleKey, const JsonObjectRefs& deptRecords) {
        StatsXlsxSideBlock made{texts.get(QLatin1String(titleKey)), headers, rowsOf(deptRecords), std::nullopt};
        // Has to follow the construction of the block, because totalOf also receives the finished
        // rows. It gets the records as well: setup adds up its cells, while machine needs members
        // that have no column.
        made.totalRow = totalOf(deptRecords, made.rows);
        return made;
    };
    // Lathe and mill are passed on even without records, so their places are fixed. The third
    // block exists only if some record is filed under "other".
    std::optional<StatsXlsxSideBlock> extra;
    if (!split.other.empty()) {
        extra = block("stats_dept_other", split.other);
    }
    return buildStatsXlsxSideBySide(block("stats_dept_lathe", split.lathe), block("stats_dept_mill", split.mill),
                                    sheetName, extra);
}

// Fits the totalOf parameter of deptBlocksBytes for a sheet whose blocks end without a total row.
const auto noTotal = [](const JsonObjectRefs&, const std::vector<StatsXlsxCellRow>&) {
    return std::optional<StatsXlsxCellRow>();
};

QString sheetNameOf(const QString& kind, const AppTextSnapshot& texts)
{
    return texts.get(statsTitleKeyFor(kind));
}

// Two layouts come from one reply. With entries in `rows` there is one line for each of them, with
// its own date; without, the period's totals are written as one lathe and one mill line, and the
// single date column becomes a from and a to column.
StatsExcelPayload summaryPayload(const Json& reply, const AppTextSnapshot& texts)
{
    const std::vector<Json> rows = jsonObjectList(reply, "rows");
    StatsExcelPayload payload;
    if (!rows.empty()) {
        payload.headers = headersOf(texts,
                                    {"stats_completed_date", "stats_department", "stats_completed_work",
                                     "stats_overdue_work", "stats_deliverable_jobs"});
        for (const Json& row : rows) {
            payload.rows.push_back(valueRow(
                {dateOf(row, "date"), StatsXlsxText{texts.get(statsDeptLabelKey(textOf(row, "dept")))},
                 numberOf(row, "completed_work"), numberOf(row, "overdue_work"), numberOf(row, "deliverable_jobs")}));
        }
        return payload;
    }
    payload.headers = headersOf(texts,
                                {"stats_from", "stats_to", "stats_department", "stats_completed_work",
                                 "stats_overdue_work", "stats_deliverable_jobs"});
    // Here the two counts are objects keyed by department, unlike in the rows above, where they
    // are plain numbers.
    const Json& completed = jsonMember(reply, "completed_work");
    const Json& overdue = jsonMember(reply, "overdue_work");
    const StatsXlsxCell from = dateOf(reply, "date_from");
    const StatsXlsxCell to = dateOf(reply, "date_to");
    // deliverable_jobs is one figure for the whole reply, not one for each department. It stands
    // on the lathe line and the mill line gets a zero, so adding up the column counts it once: 12
    // and 0 give 12, not 24.
    payload.rows.push_back(
        valueRow({from, to, StatsXlsxText{texts.get(QStringLiteral("stats_dept_lathe"))}, numberOf(completed, "lathe"),
                  numberOf(overdue, "lathe"), numberOf(reply, "deliverable_jobs")}));
    payload.rows.push_back(valueRow({from, to, StatsXlsxText{texts.get(QStringLiteral("stats_dept_mill"))},
                                     numberOf(completed, "mill"), numberOf(overdue, "mill"), statsXlsxZero()}));
    return payload;
}

StatsExcelPayload drawingPayload(const Json& reply, const AppTextSnapshot& texts)
{
    StatsExcelPayload payload;
    payload.headers =
        headersOf(texts, {"stats_completed_date", "setup_drawing_no", "stats_setup_time", "prod_piece_time_short"});
    for (const Json& item : jsonObjectRefs(reply, "items")) {
        // The average stands in only when piece_seconds is null. A sent 0 isn't null, so it is
        // written as 0 and doesn't fall back.
        const char* pieceKey = jsonMember(item, "piece_seconds").is_null() ? "avg_piece_seconds" : "piece_seconds";
        payload.rows.push_back(valueRow({dateOf(item, "completed_at"), StatsXlsxText{textOf(item, "drawing_no")},
                                         durationOf(item, "setup_seconds"), durationOf(item, pieceKey)}));
    }
    return payload;
}

// "from ~ to" when the period spans days, else its one day.
QString periodText(const Json& reply)
{
    // Both spellings of the range are accepted, with date_from and date_to taking precedence over
    // from and to.
    const QString from = jsonTextOpt(reply, "date_from").value_or(jsonTextOpt(reply, "from").value_or(QString()));
    const QString to = jsonTextOpt(reply, "date_to").value_or(jsonTextOpt(reply, "to").value_or(QString()));
    // From 2024-03-01 to 2024-03-07 gives "2024-03-01 ~ 2024-03-07". Equal ends, or an empty end,
    // give the start alone.
    if (from != to && !to.isEmpty()) {
        return from + QStringLiteral(" ~ ") + to;
    }
    return from;
}

} // namespace

// Serves as the last step of _buildExcelBytes, so the none returned here is also what an unknown
// kind ends up with there.
std::optional<StatsExcelPayload> _excelPayloadFor(const QString& kind, const Json& reply, const AppTextSnapshot& texts)
{
    if (kind == QLatin1String("summary")) {
        return summaryPayload(reply, texts);
    }
    if (kind == QLatin1String("drawing")) {
        return drawingPayload(reply, texts);
    }
    return std::nullopt;
}

// One line for each NG item in a single table, without splitting by department. An empty item list
// still goes to the writer with its headers, and the writer decides the result.
std::optional<QByteArray> _ngExcelBytes(const Json& reply, const AppTextSnapshot& texts)
{
    const QStringList headers = headersOf(
        texts,
        {"stats_completed_date", "stats_person", "setup_drawing_no", "control_no", "stats_ng_qty", "setup_ng_reason"});
    const JsonObjectRefs items = jsonObjectRefs(reply, "items");
    std::vector<StatsXlsxValueRow> rows;
    rows.reserve(items.size());
    for (const Json& item : items) {
        rows.push_back(valueRow({dateOf(item, "date"), StatsXlsxText{statsPersonName(item, texts)},
                                 StatsXlsxText{textOf(item, "drawing_no")}, StatsXlsxText{textOf(item, "control_no")},
                                 numberOf(item, "ng_qty"), StatsXlsxText{textOf(item, "reason")}}));
    }
    return buildStatsXlsx(headers, std::move(rows), sheetNameOf(QStringLiteral("ng"), texts));
}

// The duration must stay the third cell, because _setupDeptTotalRow finds it by that index.
std::vector<StatsXlsxCellRow> _setupDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts)
{
    std::vector<StatsXlsxCellRow> rows;
    rows.reserve(records.size());
    for (const Json& record : records) {
        rows.push_back({dateOf(record, "date"), StatsXlsxText{statsPersonName(record, texts)},
                        durationOf(record, "setup_seconds")});
    }
    return rows;
}

// Adds up the cells already made rather than reading the records again, so the total is that of
// the durations in the block. Rows of 600 and 900 seconds give 1500.
std::optional<StatsXlsxCellRow> _setupDeptTotalRow(const std::vector<StatsXlsxCellRow>& rows,
                                                   const AppTextSnapshot& texts)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    long long seconds = 0;
    for (const StatsXlsxCellRow& row : rows) {
        // A row that is too short, or whose third cell isn't a duration, adds nothing; the check
        // on the size must come before the access.
        if (row.size() > 2) {
            if (const auto* duration = std::get_if<StatsXlsxDuration>(&row[2])) {
                seconds = saturatingAdd(seconds, duration->seconds);
            }
        }
    }
    // The empty text fills the person column, so the sum stands under the durations.
    return StatsXlsxCellRow{StatsXlsxText{texts.get(QStringLiteral("stats_block_total"))}, statsXlsxEmptyText(),
                            StatsXlsxDuration{seconds}};
}

// The block's total comes from the finished rows, so the second callback ignores the records it is
// given.
std::optional<QByteArray> _setupExcelBytes(const Json& reply, const AppTextSnapshot& texts)
{
    const QStringList headers = headersOf(texts, {"stats_completed_date", "stats_technicians", "stats_setup_time"});
    return deptBlocksBytes(
        jsonObjectRefs(reply, "rows"), headers, sheetNameOf(QStringLiteral("setup"), texts), texts,
        [&texts](const JsonObjectRefs& records) { return _setupDeptExcelRows(records, texts); },
        [&texts](const JsonObjectRefs&, const std::vector<StatsXlsxCellRow>& rows) {
            return _setupDeptTotalRow(rows, texts);
        });
}

// Eight cells in the order of the headers in _machineExcelBytes; _machineDeptTotalRow has to keep
// the same columns. The utilisation of a single line is the reply's own percentage and isn't
// computed here.
std::vector<StatsXlsxCellRow> _machineDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts)
{
    std::vector<StatsXlsxCellRow> rows;
    rows.reserve(records.size());
    for (const Json& record : records) {
        rows.push_back({dateOf(record, "date"), machineNameOf(record, texts), numberOf(record, "setup_count"),
                        durationOf(record, "setup_seconds"), durationOf(record, "production_seconds"),
                        durationOf(record, "fault_seconds"), durationOf(record, "idle_seconds"),
                        percentOf(record, "utilization_pct", false)});
    }
    return rows;
}

// Reads the records instead of the rows, since used_seconds and available_seconds have no column
// of their own. The utilisation is weighted by time: 3600 used of 7200 and 0 of 28800 give 3600 of
// 36000, so 10 %, where the mean of the two percentages would be 25 %.
std::optional<StatsXlsxCellRow> _machineDeptTotalRow(const JsonObjectRefs& records, const AppTextSnapshot& texts)
{
    if (records.empty()) {
        return std::nullopt;
    }
    // Each call walks the block's records once for one member; saturatingAdd keeps a huge sum at
    // the limit instead of overflowing, which would be undefined for signed integers.
    const auto sum = [&records](const char* key) {
        long long total = 0;
        for (const Json& record : records) {
            total = saturatingAdd(total, statsInt(record, key));
        }
        return total;
    };
    const long long used = sum("used_seconds");
    const long long available = sum("available_seconds");
    StatsXlsxCell utilisation = statsXlsxDash();
    // Keeps a zero or negative sum out of the division; the cell then stays a dash. With time
    // available the ratio is clamped, so 9000 used of 7200 shows 100 % and not 125 %.
    if (available >= 1) {
        utilisation = StatsXlsxPercent{std::clamp(double(used) / double(available) * 100.0, 0.0, 100.0), false};
    }
    return StatsXlsxCellRow{StatsXlsxText{texts.get(QStringLiteral("stats_block_total"))},
                            statsXlsxEmptyText(),
                            StatsXlsxNumber{sum("setup_count")},
                            StatsXlsxDuration{sum("setup_seconds")},
                            StatsXlsxDuration{sum("production_seconds")},
                            StatsXlsxDuration{sum("fault_seconds")},
                            StatsXlsxDuration{sum("idle_seconds")},
                            utilisation};
}

// The opposite of setup: here the total callback takes the records and ignores the rows.
std::optional<QByteArray> _machineExcelBytes(const Json& reply, const AppTextSnapshot& texts)
{
    const QStringList headers = headersOf(texts,
                                          {"stats_completed_date", "stats_machine_name", "stats_setup_count",
                                           "stats_setup_time", "stats_official_prod_time", "stats_fault_downtime",
                                           "stats_idle_wait_time", "stats_machine_utilization"});
    return deptBlocksBytes(
        jsonObjectRefs(reply, "rows"), headers, sheetNameOf(QStringLiteral("machine"), texts), texts,
        [&texts](const JsonObjectRefs& records) { return _machineDeptExcelRows(records, texts); },
        [&texts](const JsonObjectRefs& records, const std::vector<StatsXlsxCellRow>&) {
            return _machineDeptTotalRow(records, texts);
        });
}

// Achievement is the one percentage of these rows and asks for the fill. The order of the cells
// follows the headers in _efficiencyExcelBytes.
std::vector<StatsXlsxCellRow> _efficiencyDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts)
{
    std::vector<StatsXlsxCellRow> rows;
    rows.reserve(records.size());
    for (const Json& record : records) {
        rows.push_back({dateOf(record, "date"), machineNameOf(record, texts), durationOf(record, "production_seconds"),
                        durationOf(record, "theoretical_seconds"), percentOf(record, "achievement_pct", true),
                        numberOf(record, "overdue_count"), durationOf(record, "overdue_seconds")});
    }
    return rows;
}

std::optional<QByteArray> _efficiencyExcelBytes(const Json& reply, const AppTextSnapshot& texts)
{
    const QStringList headers =
        headersOf(texts,
                  {"stats_completed_date", "stats_machine_name", "stats_official_prod_time", "stats_theory_time",
                   "stats_production_achievement", "stats_overdue", "stats_overdue_seconds"});
    const Json& rows = jsonMember(reply, "rows");
    // `items` is read when `rows` isn't an array or is empty. Both branches refer into the reply,
    // so nothing is copied by the choice.
    const JsonObjectRefs records =
        rows.is_array() && !rows.empty() ? jsonObjectRefs(rows) : jsonObjectRefs(reply, "items");
    return deptBlocksBytes(
        records, headers, sheetNameOf(QStringLiteral("efficiency"), texts), texts,
        [&texts](const JsonObjectRefs& deptRecords) { return _efficiencyDeptExcelRows(deptRecords, texts); }, noTotal);
}

// Goes through the whole list and keeps the exact matches in their order, so the caller can pass
// the same list once for each identity. A person without an identity text compares as empty and is
// in neither block.
std::vector<StatsXlsxCellRow> _peopleIdentityExcelRows(const JsonObjectRefs& people, const QString& identity,
                                                       const AppTextSnapshot& texts)
{
    std::vector<StatsXlsxCellRow> rows;
    for (const Json& person : people) {
        if (textOf(person, "identity") != identity) {
            continue;
        }
        rows.push_back({dateOf(person, "date"), StatsXlsxText{statsPersonName(person, texts)},
                        numberOf(person, "setup_count"), durationOf(person, "overdue_seconds"),
                        percentOf(person, "achievement_pct", true), numberOf(person, "ng_drawing_count"),
                        percentOf(person, "ng_rate_pct", false)});
    }
    return rows;
}

// The people arrive in two lists without needing an identity or date of their own. They are copied
// into one list, completed there, and then divided again by _peopleIdentityExcelRows into the two
// blocks.
std::optional<QByteArray> _peopleExcelBytes(const Json& reply, const AppTextSnapshot& texts)
{
    const std::string period = toStd(periodText(reply));
    std::vector<Json> people;
    const auto addAs = [&](const char* listKey, const char* identity) {
        // Works on copies, because the identity and the date are written into each person and the
        // reply is const.
        for (Json person : jsonObjectList(reply, listKey)) {
            // Overwrites any identity the reply sent: the list a person came from decides the
            // block.
            person["identity"] = identity;
            // Only a null date is replaced, by the text of the whole period; a date the reply gave
            // is kept.
            if (jsonMember(person, "date").is_null()) {
                person["date"] = period;
            }
            people.push_back(std::move(person));
        }
    };
    addAs("masters", "master");
    addAs("operators", "operator");
    const QStringList headers =
        headersOf(texts,
                  {"stats_completed_date", "stats_person", "stats_setup_count", "stats_overdue_seconds",
                   "stats_operator_achievement", "stats_ng_drawing_count", "stats_ng_rate"});
    // Holds references to the elements of `people`, so it may be made only after both addAs calls:
    // a later push_back could move the elements and leave the references dangling.
    const JsonObjectRefs everyone(people.begin(), people.end());
    const StatsXlsxSideBlock masters{texts.get(QStringLiteral("stats_technicians")), headers,
                                     _peopleIdentityExcelRows(everyone, QStringLiteral("master"), texts), std::nullopt};
    const StatsXlsxSideBlock operators{texts.get(QStringLiteral("stats_workers")), headers,
                                       _peopleIdentityExcelRows(everyone, QStringLiteral("operator"), texts),
                                       std::nullopt};
    return buildStatsXlsxSideBySide(masters, operators, sheetNameOf(QStringLiteral("operator"), texts));
}

// The kinds with a layout of their own are tried first; what remains goes through
// _excelPayloadFor, which knows summary and drawing. None comes back for an unknown kind before
// the writer is called.
std::optional<QByteArray> _buildExcelBytes(const QString& kind, const Json& reply, const AppTextSnapshot& texts)
{
    if (kind == QLatin1String("ng")) {
        return _ngExcelBytes(reply, texts);
    }
    if (kind == QLatin1String("setup")) {
        return _setupExcelBytes(reply, texts);
    }
    if (kind == QLatin1String("machine")) {
        return _machineExcelBytes(reply, texts);
    }
    if (kind == QLatin1String("efficiency")) {
        return _efficiencyExcelBytes(reply, texts);
    }
    if (kind == QLatin1String("operator")) {
        return _peopleExcelBytes(reply, texts);
    }
    std::optional<StatsExcelPayload> payload = _excelPayloadFor(kind, reply, texts);
    if (!payload) {
        return std::nullopt;
    }
    // The payload is local and used for the last time, so its rows are moved to the writer instead
    // of copied.
    return buildStatsXlsx(payload->headers, std::move(payload->rows), sheetNameOf(kind, texts));
}

} // namespace stats
