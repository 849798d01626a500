/*
 * Supplies the fault screens with display values: the keys to load, wordings for states and work
 * types, machine choices, the order of the list and error texts. Most functions derive a text or
 * list from their arguments; sortByRepairDate instead reorders the caller's vector in place.
 */
#include "core/machine_fault/machine_fault_view_values.h"

#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/machine_fault/machine_fault_text_keys.h"
#include "core/machines/machine_catalog.h"

#include <algorithm>
#include <set>

const QStringList& machineFaultScreenTextKeys()
{
    // Built once, on the first call, and then shared; being static, the list stays valid behind
    // the returned reference.
    static const QStringList keys = [] {
        QStringList list;
        for (const char* key : kMachineFaultLanguageKeys) {
            list.append(QString::fromLatin1(key));
        }
        list << machineNameTextKeys() << QStringLiteral("back_previous") << QStringLiteral("back_system_home");
        return list;
    }();
    return keys;
}

QString machineFaultStateText(const MachineFaultRecord& record)
{
    // Active is tested first, so a fault still running shows as active even if its maintenance is
    // marked completed.
    if (record.isActive()) {
        return appText("machine_fault_card_active");
    }
    if (record.maintenanceStatus == QStringLiteral("completed")) {
        return appText("maintenance_completed");
    }
    return appText("machine_fault_cleared") + QStringLiteral(" / ") + appText("maintenance_pending");
}

QString machineFaultWorkTypeLabel(const QString& workType)
{
    if (workType == QStringLiteral("sample")) {
        return appText("setup_mode_sample");
    }
    // An empty work type reads as idle, while an unknown one falls through to the end and is shown
    // as its raw value.
    if (workType == QStringLiteral("idle") || workType.isEmpty()) {
        return appText("machine_fault_work_idle");
    }
    if (workType == QStringLiteral("setup")) {
        return appText("field_work_setup");
    }
    if (workType == QStringLiteral("production")) {
        return appText("field_work_production");
    }
    return workType;
}

QString machineFaultMachineTitle(const MachineFaultRecord& record)
{
    const QString name = machineDisplayName(record.machineCode, record.machineName);
    return name.isEmpty() ? record.machineCode : name;
}

QString machineFaultMachineOption(const QString& code, const QString& name)
{
    return machineDisplayName(code, name) + QStringLiteral(" (") + code + QLatin1Char(')');
}

QHash<QString, QString> machineFaultMachineNames(const std::vector<MachineFaultRecord>& records)
{
    QHash<QString, QString> names;
    for (const MachineFaultRecord& record : records) {
        // The first record with a non-blank name decides the name for its code; later, differing
        // names are ignored. Machines without a name get no entry.
        if (!record.machineName.trimmed().isEmpty() && !names.contains(record.machineCode)) {
            names.insert(record.machineCode, record.machineName);
        }
    }
    return names;
}

QStringList machineFaultMachineCodes(const std::vector<MachineFaultRecord>& records)
{
    // The set removes duplicates and sorts by text, so "M10" comes before "M2". Catalogue machines
    // are included even when no record mentions them.
    std::set<QString> codes;
    for (const SetupMachineDef& machine : kSetupMachineCatalog) {
        codes.insert(QString::fromLatin1(machine.machineCode));
    }
    for (const MachineFaultRecord& record : records) {
        if (!record.machineCode.isEmpty()) {
            codes.insert(record.machineCode);
        }
    }
    return QStringList(codes.begin(), codes.end());
}

void sortByRepairDate(std::vector<MachineFaultRecord>& records)
{
    // Latest repair first. A record without a repair date compares as "" and so goes to the end,
    // and equal dates put the higher id first.
    std::stable_sort(records.begin(), records.end(), [](const MachineFaultRecord& a, const MachineFaultRecord& b) {
        const QString dateA = a.repairDate.value_or(QString());
        const QString dateB = b.repairDate.value_or(QString());
        if (dateA != dateB) {
            return dateA > dateB;
        }
        return a.id > b.id;
    });
}

QString machineFaultStageText(long long stage)
{
    QString text = appText("machine_fault_stage");
    // The number appears only where the translation has "{n}", so each language can place it
    // freely.
    text.replace(QStringLiteral("{n}"), QString::number(stage));
    return text;
}

QString machineFaultErrorText(const std::exception& error, const char* otherKey)
{
    // Only the fault client's own exception type supplies its message key. Other errors, including
    // a connection failure that the client passes on unchanged, get the caller's `otherKey` text.
    if (const auto* refusal = dynamic_cast<const MachineFaultApiException*>(&error)) {
        return appText(refusal->messageKey);
    }
    return appText(otherKey);
}
