/*
 * Turns a section's JSON reply into display rows, each a style with a list of text spans.
 * statsSectionView picks one function by kind; it reads the reply and appends rows through a
 * ViewBuilder, which holds the growing view and the texts. Rows appear in the order they are
 * added, so the order of the calls is the layout of the screen. Most functions fall back to a
 * "nothing here" line when their list is empty. Only the NG view also fills the separate
 * afterPager list.
 */
#include "core/stats/stats_view_rows.h"

#include "core/l10n/app_text_snapshot.h"
#include "core/machines/machine_catalog.h"
#include "core/stats/stats_format.h"

#include <array>

// Joins the spans without a separator, so blanks between them have to be part of the span texts,
// as in efficiencyView.
QString StatsViewRow::text() const
{
    QString out;
    for (const StatsSpan& span : spans) {
        out += span.text;
    }
    return out;
}

namespace stats {

namespace {

// Sets the text alone and leaves the span's other fields at their defaults.
StatsSpan plainSpan(QString text)
{
    StatsSpan span;
    span.text = std::move(text);
    return span;
}

// A full-width blank, set between the parts of one line; a label and its value are parted by an
// ordinary blank.
const QString kItemGap = QStringLiteral("　");
// Gives both the codes looked up in the reply and the order in which departments are shown.
const std::array<const char*, 3> kDepartments{"lathe", "mill", "other"};

// Builds one view from a reply with the texts of one snapshot.
class ViewBuilder {
public:
    // Keeps a reference to the snapshot, which therefore has to outlive the builder.
    explicit ViewBuilder(const AppTextSnapshot& texts)
        : _texts(texts)
    {
    }

    StatsView view;

    QString tr(const char* key) const { return _texts.get(QLatin1String(key)); }
    // A label, one blank, its value.
    QString labelled(const char* key, const QString& value) const { return tr(key) + QLatin1Char(' ') + value; }
    QString duration(const Json& row, const char* key) const { return formatStatsSeconds(statsInt(row, key), _texts); }
    // A displayed count as sent; missing (or null) shows 0.
    static QString shown(const Json& row, const char* key)
    {
        return jsonTextOpt(row, key).value_or(QStringLiteral("0"));
    }
    static QString textOf(const Json& row, const char* key) { return jsonTextOpt(row, key).value_or(QString()); }
    // The value is shown as sent, without rounding: "87.5" becomes "87.5%". The caller chooses the
    // text for a value that isn't there, so no lone percent sign appears.
    QString percentOr(const Json& row, const char* key, const QString& missing) const
    {
        const std::optional<QString> sent = jsonTextOpt(row, key);
        return sent ? *sent + QLatin1Char('%') : missing;
    }
    QString machineName(const Json& row) const
    {
        return machineDisplayName(_texts, jsonTextOpt(row, "machine_code"), jsonTextOpt(row, "machine_name"));
    }
    QString person(const Json& row) const { return statsPersonName(row, _texts); }
    QString dept(const Json& row) const { return _deptLabel(jsonText(row, "dept"), _texts); }
    QString deptNamed(const char* code) const { return _deptLabel(QLatin1String(code), _texts); }

    // Without `into` the row goes to view.rows; ngView passes the other list. heading, empty and
    // gap come through here and follow the same rule.
    void add(StatsRowStyle style, QString text, std::vector<StatsViewRow>* into = nullptr)
    {
        target(into).push_back(StatsViewRow{style, {plainSpan(std::move(text))}, {}});
    }
    void heading(const QString& text, std::vector<StatsViewRow>* into = nullptr)
    {
        add(StatsRowStyle::heading, text, into);
    }
    void empty(std::vector<StatsViewRow>* into = nullptr) { add(StatsRowStyle::line, tr("stats_empty"), into); }
    void gap(std::vector<StatsViewRow>* into = nullptr) { add(StatsRowStyle::gap, QString(), into); }
    // An entry: its title and subtitle lines, each line a list of spans.
    void entry(const QString& title, std::vector<std::vector<StatsSpan>> lines, const QString& controlNo = {})
    {
        view.rows.push_back(StatsViewRow{StatsRowStyle::entryTitle, {plainSpan(title)}, controlNo});
        // The lines were taken by value, so their spans can be moved into the rows.
        for (std::vector<StatsSpan>& line : lines) {
            view.rows.push_back(StatsViewRow{StatsRowStyle::entrySubtitle, std::move(line), controlNo});
        }
    }
    static std::vector<StatsSpan> plain(const QString& text) { return {plainSpan(text)}; }

private:
    std::vector<StatsViewRow>& target(std::vector<StatsViewRow>* into) { return into ? *into : view.rows; }

    const AppTextSnapshot& _texts;
};

// Lists the three departments whether or not they were sent; a missing count shows as 0. With a
// lathe count of 3 alone, the parts read 3, 0 and 0 after their labels.
QString perDepartment(const ViewBuilder& b, const Json& counts)
{
    QStringList parts;
    for (const char* dept : kDepartments) {
        parts << b.deptNamed(dept) + QLatin1Char(':') + ViewBuilder::shown(counts, dept);
    }
    return parts.join(kItemGap);
}

// The period and the three totals are added before the rows are looked at, so they show even when
// there is no row to list.
void summaryView(ViewBuilder& b, const Json& reply)
{
    const QString start = jsonTextOpt(reply, "date_from").value_or(ViewBuilder::textOf(reply, "from"));
    const QString end = jsonTextOpt(reply, "date_to").value_or(ViewBuilder::textOf(reply, "to"));
    b.add(StatsRowStyle::line, b.labelled("stats_from", start) + kItemGap + b.labelled("stats_to", end));
    b.add(StatsRowStyle::boldLine,
          b.tr("stats_completed_work") + kItemGap + perDepartment(b, jsonMember(reply, "completed_work")));
    b.add(StatsRowStyle::line,
          b.tr("stats_overdue_work") + kItemGap + perDepartment(b, jsonMember(reply, "overdue_work")));
    b.add(StatsRowStyle::line,
          b.tr("stats_deliverable_jobs") + QStringLiteral("：") + ViewBuilder::shown(reply, "deliverable_jobs"));
    const std::vector<Json> rows = jsonObjectList(reply, "rows");
    // No return is needed after the placeholder, since the loop below does nothing on an empty
    // list.
    if (rows.empty()) {
        b.empty();
    }
    for (const Json& row : rows) {
        b.entry(
            ViewBuilder::textOf(row, "date") + kItemGap + b.dept(row),
            {ViewBuilder::plain(b.labelled("stats_completed_work", ViewBuilder::shown(row, "completed_work")) + kItemGap
                                + b.labelled("stats_overdue_work", ViewBuilder::shown(row, "overdue_work")) + kItemGap
                                + b.labelled("stats_deliverable_jobs", ViewBuilder::shown(row, "deliverable_jobs")))});
    }
}

// The one view here that gives its entries a control number, trimmed, so that a blank one counts
// as empty.
void drawingView(ViewBuilder& b, const Json& reply)
{
    const std::vector<Json> items = jsonObjectList(reply, "items");
    if (items.empty()) {
        b.empty();
    }
    for (const Json& item : items) {
        const QString when = jsonTextOpt(item, "completed_at").value_or(ViewBuilder::textOf(item, "date"));
        // The same choice as in the drawing export: the average replaces only a null, while a sent
        // 0 is shown as a duration of 0. The two should change together so that screen and sheet
        // agree.
        const char* pieceKey = jsonMember(item, "piece_seconds").is_null() ? "avg_piece_seconds" : "piece_seconds";
        b.entry(ViewBuilder::textOf(item, "drawing_no"),
                {ViewBuilder::plain(b.labelled("stats_completed_date", when)),
                 ViewBuilder::plain(b.labelled("stats_setup_time", b.duration(item, "setup_seconds")) + kItemGap
                                    + b.labelled("prod_piece_time_short", b.duration(item, pieceKey)))},
                ViewBuilder::textOf(item, "control_no").trimmed());
    }
}

// The three subtitle lines of a machine, shared by the dated and the grouped layout of
// machinesView, so both show the same figures. A missing utilisation becomes a dash rather than 0,
// which would read as an idle machine.
std::vector<std::vector<StatsSpan>> machineLines(const ViewBuilder& b, const Json& row)
{
    const std::optional<QString> utilisation = jsonTextOpt(row, "utilization_pct");
    return {ViewBuilder::plain(b.labelled("stats_setup_count", ViewBuilder::shown(row, "setup_count")) + kItemGap
                               + b.labelled("stats_setup_time", b.duration(row, "setup_seconds"))),
            ViewBuilder::plain(b.labelled("stats_official_prod_time", b.duration(row, "production_seconds")) + kItemGap
                               + b.labelled("stats_fault_downtime", b.duration(row, "fault_seconds"))),
            ViewBuilder::plain(b.labelled("stats_idle_wait_time", b.duration(row, "idle_seconds")) + kItemGap
                               + b.labelled("stats_machine_utilization",
                                            utilisation ? *utilisation + QLatin1Char('%') : QStringLiteral("—")))};
}

// Dated `rows` win and are shown flat, with the department in each title. Only without them is
// `groups` read, where the department is the key of a list and becomes a heading.
void machinesView(ViewBuilder& b, const Json& reply)
{
    const std::vector<Json> rows = jsonObjectList(reply, "rows");
    if (!rows.empty()) {
        for (const Json& row : rows) {
            b.entry(ViewBuilder::textOf(row, "date") + kItemGap + b.dept(row) + kItemGap + b.machineName(row),
                    machineLines(b, row));
        }
        return;
    }
    const Json& groups = jsonMember(reply, "groups");
    // Departments without machines get no heading, so the flag records whether anything was shown;
    // the placeholder then appears once for the view and not once for each department.
    bool any = false;
    for (const char* dept : kDepartments) {
        const std::vector<Json> machines = jsonObjectList(groups, dept);
        if (machines.empty()) {
            continue;
        }
        any = true;
        b.heading(b.deptNamed(dept));
        for (const Json& machine : machines) {
            b.entry(b.machineName(machine), machineLines(b, machine));
        }
        b.gap();
    }
    if (!any) {
        b.empty();
    }
}

// Unlike in machinesView, both headings are shown even without people, each with its own
// placeholder beneath. The list of departments is written out here because this view reads lathe
// and mill only.
void setupView(ViewBuilder& b, const Json& reply)
{
    const Json& groups = jsonMember(reply, "groups");
    for (const char* dept : {"lathe", "mill"}) {
        b.heading(b.deptNamed(dept));
        const std::vector<Json> people = jsonObjectList(groups, dept);
        if (people.empty()) {
            b.empty();
        }
        for (const Json& person : people) {
            b.entry(b.person(person),
                    {ViewBuilder::plain(b.labelled("stats_setup_time", b.duration(person, "setup_seconds")))});
        }
        b.gap();
    }
}

// Reads `rows` and falls back to `items` when that gives no entries; both are treated alike from
// there on.
void efficiencyView(ViewBuilder& b, const Json& reply)
{
    std::vector<Json> rows = jsonObjectList(reply, "rows");
    if (rows.empty()) {
        rows = jsonObjectList(reply, "items");
    }
    if (rows.empty()) {
        b.empty();
    }
    for (const Json& row : rows) {
        const std::optional<QString> date = jsonTextOpt(row, "date");
        // The raw value is kept beside its text because the colour is worked out from the JSON
        // value, not from the text with its percent sign.
        const Json& achievement = jsonMember(row, "achievement_pct");
        // Stands as a span of its own, so that the colour applies to the percentage alone and not
        // to the label before it or the overdue figures after it.
        const StatsSpan shownAchievement{b.percentOr(row, "achievement_pct", b.tr("stats_cannot_compute")), true,
                                         statsAchievementColor(achievement)};
        // The title starts with the date only if one was sent; otherwise the gap is left out too,
        // and the machine name comes first.
        b.entry((date ? *date + kItemGap : QString()) + b.machineName(row),
                {ViewBuilder::plain(b.labelled("stats_official_prod_time", b.duration(row, "production_seconds"))),
                 {plainSpan(b.labelled("stats_theory_time", b.duration(row, "theoretical_seconds")) + kItemGap
                            + b.tr("stats_production_achievement") + QLatin1Char(' ')),
                  shownAchievement,
                  plainSpan(kItemGap + b.labelled("stats_overdue", ViewBuilder::shown(row, "overdue_count")) + kItemGap
                            + b.labelled("stats_overdue_seconds", b.duration(row, "overdue_seconds")))}});
    }
}

// Fills two lists: the total and the items go to view.rows, the reasons to view.afterPager, so
// that the caller can place them apart.
void ngView(ViewBuilder& b, const Json& reply)
{
    b.add(StatsRowStyle::boldLine, b.labelled("stats_ng_qty", ViewBuilder::shown(reply, "ng_qty_total")));
    b.heading(b.tr("stats_ng_drawings"));
    const std::vector<Json> items = jsonObjectList(reply, "items");
    if (items.empty()) {
        b.empty();
    }
    for (const Json& item : items) {
        b.entry(b.person(item) + kItemGap + ViewBuilder::textOf(item, "drawing_no") + kItemGap
                    + ViewBuilder::textOf(item, "control_no"),
                {ViewBuilder::plain(b.labelled("stats_ng_qty", ViewBuilder::shown(item, "ng_qty")) + kItemGap
                                    + b.labelled("setup_ng_reason", ViewBuilder::textOf(item, "reason")))});
    }
    // Points at the vector inside the builder's view, so adding rows to either list doesn't
    // invalidate it. It must not be used once the view has been moved out.
    std::vector<StatsViewRow>* after = &b.view.afterPager;
    b.gap(after);
    b.heading(b.tr("stats_top_reasons_jobs"), after);
    const std::vector<Json> reasons = jsonObjectList(reply, "reasons");
    if (reasons.empty()) {
        b.empty(after);
    }
    for (const Json& reason : reasons) {
        b.add(StatsRowStyle::line,
              ViewBuilder::textOf(reason, "reason") + QStringLiteral("：") + ViewBuilder::shown(reason, "job_count")
                  + b.tr("stats_ng_job_sheets"),
              after);
    }
}

// Technicians and workers show different figures, hence the two loops. There is no placeholder
// here: a group without people leaves just its heading.
void peopleView(ViewBuilder& b, const Json& reply)
{
    // Used for the two worker percentages, so a rate that wasn't sent reads as not computable
    // instead of as 0%.
    const QString cannot = b.tr("stats_cannot_compute");
    b.heading(b.tr("stats_technicians"));
    for (const Json& master : jsonObjectList(reply, "masters")) {
        b.entry(b.person(master),
                {ViewBuilder::plain(
                    b.labelled("stats_setup_count", ViewBuilder::shown(master, "setup_count")) + kItemGap
                    + b.labelled("stats_setup_time", b.duration(master, "setup_seconds")) + kItemGap
                    + b.labelled("stats_ng_drawing_count", ViewBuilder::shown(master, "ng_drawing_count")))});
    }
    b.gap();
    b.heading(b.tr("stats_workers"));
    for (const Json& worker : jsonObjectList(reply, "operators")) {
        b.entry(
            b.person(worker),
            {ViewBuilder::plain(b.labelled("stats_processed_jobs", ViewBuilder::shown(worker, "job_count")) + kItemGap
                                + b.labelled("stats_overdue_seconds", b.duration(worker, "overdue_seconds"))),
             ViewBuilder::plain(b.labelled("stats_operator_achievement", b.percentOr(worker, "achievement_pct", cannot))
                                + kItemGap
                                + b.labelled("stats_ng_drawing_count", ViewBuilder::shown(worker, "ng_drawing_count"))
                                + kItemGap + b.labelled("stats_ng_rate", b.percentOr(worker, "ng_rate_pct", cannot)))});
    }
}

} // namespace

// Maps the code to a text key and looks that up in the snapshot; ViewBuilder uses it for codes
// from the reply as well as for the fixed department codes.
QString _deptLabel(const QString& code, const AppTextSnapshot& texts)
{
    return texts.get(statsDeptLabelKey(code));
}

// An unknown kind gives a view with the placeholder line, not an empty one. The texts are needed
// only during the call to build the rows.
StatsView statsSectionView(const QString& kind, const Json& reply, const AppTextSnapshot& texts)
{
    ViewBuilder b(texts);
    if (kind == QLatin1String("summary")) {
        summaryView(b, reply);
    } else if (kind == QLatin1String("drawing")) {
        drawingView(b, reply);
    } else if (kind == QLatin1String("machine")) {
        machinesView(b, reply);
    } else if (kind == QLatin1String("setup")) {
        setupView(b, reply);
    } else if (kind == QLatin1String("efficiency")) {
        efficiencyView(b, reply);
    } else if (kind == QLatin1String("ng")) {
        ngView(b, reply);
    } else if (kind == QLatin1String("operator")) {
        peopleView(b, reply);
    } else {
        b.empty();
    }
    // The move has to be written out: the view is a member of a local object, so a plain return
    // would copy all its rows.
    return std::move(b.view);
}

} // namespace stats
