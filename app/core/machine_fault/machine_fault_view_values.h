#pragma once

#include "core/machine_fault/machine_fault_record.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>

#include <vector>

// What the fault screens show of records, as pure functions of them.

// The keys every fault screen loads: the fault keys, the machine names and the footer's two.
const QStringList& machineFaultScreenTextKeys();

// "⚠ 故障中", "維修紀錄完成" or "已解除 / 待補維修紀錄".
QString machineFaultStateText(const MachineFaultRecord& record);
// The work type as the detail and the cards show it: setup, sample, production, idle (also ""),
// else raw. The cards name an idle machine too rather than show the server's code.
QString machineFaultWorkTypeLabel(const QString& workType);
// The machine's display name, else its code as it came.
QString machineFaultMachineTitle(const MachineFaultRecord& record);
// "name (CODE)" for the machine field, the code in parentheses even when it is the name; the name
// the server gave (`name`, in the reader's language) for a machine the catalogue does not name.
QString machineFaultMachineOption(const QString& code, const QString& name = {});

// The 22 catalog codes and the records' codes, each once, no empty one, sorted as plain text.
QStringList machineFaultMachineCodes(const std::vector<MachineFaultRecord>& records);
// The records' machine names by code, the first one given for each.
QHash<QString, QString> machineFaultMachineNames(const std::vector<MachineFaultRecord>& records);
// Newest repair date first (none counts as ""), then the higher id first.
void sortByRepairDate(std::vector<MachineFaultRecord>& records);

// What a screen shows for a failed fault request: the client's key translated, else the text
// of `otherKey` (a failure the client passes on, such as a lost connection).
QString machineFaultErrorText(const std::exception& error, const char* otherKey = "nas_connection_failed");

// The "{n}" of `machine_fault_stage` filled in.
QString machineFaultStageText(long long stage);
