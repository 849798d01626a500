/*
 * Turns war-room records into the texts and the order that the screens show. warRoomBoardSections
 * splits the machines by department, sorts each section and has warRoomCardValues build one card
 * per machine, leaving out lines that have nothing to say. Labels are looked up during the call,
 * so finished values keep the texts they were made with.
 */
#include "core/war_room/war_room_view_values.h"

#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"

#include <QHash>

#include <algorithm>

namespace {

QString labelled(const char* labelKey, const QString& value)
{
    return appText(labelKey) + kFullWidthColon + value;
}

} // namespace

QString warRoomDuration(long long seconds)
{
    // Negative times count as 0 and leftover seconds are dropped: 3725 gives 1 hour and 2 minutes,
    // 59 gives 0 minutes.
    const long long shown = std::max(0LL, seconds);
    const long long hours = shown / 3600;
    const long long minutes = shown % 3600 / 60;
    const QString minuteText = QString::number(minutes) + QLatin1Char(' ') + appText("war_room_minute");
    if (hours == 0) {
        return minuteText;
    }
    return QString::number(hours) + QLatin1Char(' ') + appText("war_room_hour") + QLatin1Char(' ') + minuteText;
}

bool warRoomMachineLess(const WarRoomMachine& left, const WarRoomMachine& right)
{
    if (left.sortOrder != right.sortOrder) {
        return left.sortOrder < right.sortOrder;
    }
    return left.code < right.code;
}

WarRoomCardValues warRoomCardValues(const WarRoomMachine& machine)
{
    WarRoomCardValues values;
    values.machineCode = machine.code;
    values.title = machine.name.isEmpty() ? machine.code : machine.name;
    values.status = warRoomStatusOf(machine.statusGroup);
    values.statusLabel = appText(warRoomStatusStyle(values.status).labelKey);
    const std::array<std::pair<const char*, const QString*>, 4> work{{
        {"prod_job_no", &machine.controlNo},
        {"setup_drawing_no", &machine.drawingNo},
        {"war_room_process", &machine.processName},
        {"prod_started_by", &machine.operatorName},
    }};
    for (const auto& [labelKey, value] : work) {
        if (!value->isEmpty()) {
            values.bodyLines << labelled(labelKey, *value);
        }
    }
    if (!machine.abnormalReasonLabelKey.isEmpty()) {
        // The reply carries a label key here, not a text, so the value is looked up just like its
        // label.
        values.abnormalLine = labelled("prod_abnormal_reason", appText(machine.abnormalReasonLabelKey));
    }
    // Tests for presence only, so an empty status still gives a line, unlike the work lines above.
    if (machine.maintenanceStatus) {
        values.maintenanceLine = labelled("prod_maintenance_status", *machine.maintenanceStatus);
    }
    if (machine.elapsedSeconds > 0) {
        values.elapsedLine = labelled("war_room_elapsed", warRoomDuration(machine.elapsedSeconds));
    }
    return values;
}

WarRoomBoardSections warRoomBoardSections(const std::vector<WarRoomMachine>& machines)
{
    // The enum value is the index, so kWarRoomDepartments has to list the departments in enum
    // order. The pointers refer to the caller's vector and are not kept after the call.
    std::array<std::vector<const WarRoomMachine*>, kWarRoomDepartments.size()> members;
    for (const WarRoomMachine& machine : machines) {
        members[std::size_t(warRoomDepartmentOf(machine.kind))].push_back(&machine);
    }
    // Keys by reply order, so that sorting never swaps two cards of one code.
    QHash<QString, int> seen;
    QHash<const WarRoomMachine*, QString> keys;
    for (const WarRoomMachine& machine : machines) {
        // Two machines with the code M1 get the numbers 0 and 1. The null character parts code and
        // number; without it M1 with number 1 and M with number 11 would share a key.
        keys.insert(&machine, machine.code + QChar(0) + QString::number(seen[machine.code]++));
    }
    WarRoomBoardSections sections;
    for (std::size_t index = 0; index < members.size(); ++index) {
        // Stable, so machines equal in both sort order and code stay in reply order.
        std::stable_sort(
            members[index].begin(), members[index].end(),
            [](const WarRoomMachine* left, const WarRoomMachine* right) { return warRoomMachineLess(*left, *right); });
        sections[index].reserve(members[index].size());
        for (const WarRoomMachine* machine : members[index]) {
            sections[index].push_back({keys.value(machine), warRoomCardValues(*machine)});
        }
    }
    return sections;
}

long long warRoomSummaryCount(const WarRoomSummary& summary, WarRoomStatus status)
{
    switch (status) {
    case WarRoomStatus::production:
        return summary.production;
    case WarRoomStatus::setup:
        return summary.setup;
    case WarRoomStatus::abnormal:
        return summary.abnormal;
    case WarRoomStatus::fault:
        return summary.fault;
    case WarRoomStatus::awaitingResume:
        return summary.awaitingResume;
    case WarRoomStatus::idle:
        return summary.idle;
    // The summary has no counter for disabled machines, so they count 0.
    case WarRoomStatus::disabled:
        break;
    }
    return 0;
}

std::optional<QString> warRoomDetailLine(const QString& label, const Json& value)
{
    const QString text = jsonText(value).trimmed();
    // A "0" counts as no value, also with blanks around it, as the text is trimmed first.
    if (value.is_null() || text.isEmpty() || text == QLatin1String("0")) {
        return std::nullopt;
    }
    return label + kFullWidthColon + text;
}

QString warRoomStatusLabel(const QString& statusGroup)
{
    // Trimmed because warRoomStatusOf compares exactly, and " fault " would otherwise read as
    // idle.
    return appText(warRoomStatusStyle(warRoomStatusOf(statusGroup.trimmed())).labelKey);
}

int warRoomGridColumns(int width)
{
    // The limits are inclusive: 1100 gives 3 columns, 1099 and 600 give 2, 599 gives 1.
    return width >= 1100 ? 3 : width >= 600 ? 2 : 1;
}
