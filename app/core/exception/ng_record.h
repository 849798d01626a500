#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

// Readings of an NG record as the list and the detail show it. Missing keys count as null.

// The first of the keys whose value is not null; null when none.
const Json& firstPresent(const Json& record, std::initializer_list<const char*> keys);

bool ngIsVoided(const Json& record);
// The record of that id among the records; null when none is.
const Json& ngRecordOf(const std::vector<Json>& records, long long id);
// A voided record shows display_quantity, else voided_quantity, else quantity; any other
// record its quantity. Null when none is there.
const Json& ngShownQuantity(const Json& record);
// The text of "exc_setup_ng" for a setup record, else that of "exc_production_ng".
QString ngTypeText(const Json& record);
// process_label, else erp_process_name, else "".
QString ngProcessText(const Json& record);
// The machine's display name from machine_no and machine_label.
QString ngMachineText(const Json& record);
// Who registered it: created_by_name, else operator_name, else the "unrecorded" text.
QString ngRegistrarText(const Json& record);

// What a void request addresses.
struct NgVoidTarget {
    QString ngType;
    long long id = 0;
};
// The record's address when a void could be sent for it: not voided, the server allows it,
// a setup or production record with an id above 0.
std::optional<NgVoidTarget> ngVoidTarget(const Json& record);

// One line for the run a record was registered in: its id, status, machine, who started it
// and when, each only when the run has it, joined by " ｜ ".
QString ngRunText(const Json& run);
