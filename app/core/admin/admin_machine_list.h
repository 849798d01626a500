#pragma once

#include "core/admin/admin_api.h"
#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <vector>

// The machines of one kind, in list order, under one heading.
struct AdminMachineGroup {
    QString kind;
    std::vector<Json> machines;
};

// The texts of the machine screens: the administration keys, the catalog machines' names, then
// the print progress window's word (the QR labels print from here).
const QStringList& adminMachineTextKeys();

// GET "machines": the object elements of the reply's `items`, in order. Throws
// AdminApiException, or std::invalid_argument when `items` is no list.
QCoro::Task<std::vector<Json>> readAdminMachines(AdminApi api);

// A listed machine's `kind` as text; "other" when it is missing.
QString adminMachineKind(const Json& machine);
// Groups by kind in the order the kinds first appear; every machine lands in exactly one group.
std::vector<AdminMachineGroup> groupMachinesByKind(const std::vector<Json>& machines);

// The heading key of a kind on the machines screen: lathe, mill and drill have their own.
QString machineKindLabelKey(const QString& kind);
// The heading key of a kind on the machine QR screen: lathe and mill have their own.
QString machineQrKindLabelKey(const QString& kind);

// `machine_code` as text, "" when missing.
QString adminMachineCode(const Json& machine);
// machineDisplayName of the code with `name`.
QString adminMachineDisplayName(const Json& machine);
// Enabled only when `is_active` is the boolean true; built in likewise with `is_builtin`.
bool adminMachineIsActive(const Json& machine);
bool adminMachineIsBuiltin(const Json& machine);

// Whether the trimmed code survives a machine QR round trip (letters, digits, "_" and "-").
bool passesMachineQrTest(const Json& machine);
// The built-in catalog as listed machines: code, kind and the translated catalog name.
std::vector<Json> machineCatalogFallback();

// The delete question: "admin_delete_machine_confirm_body" with the name and code filled in.
QString deleteMachineQuestion(const QString& displayName, const QString& code);
