/*
 * Reads the machine list from the administration endpoint and derives what the machine screens
 * show from it. Machines stay JSON objects throughout, and small accessors read single fields with
 * a default for missing ones. The built-in catalog is turned into objects with the same code, kind
 * and name keys, so grouping and the accessors work on either source.
 */
#include "core/admin/admin_machine_list.h"

#include "core/admin/admin_text_keys.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/scan_payload/machine_qr_parser.h"

#include <algorithm>
#include <iterator>

const QStringList& adminMachineTextKeys()
{
    // Joined on the first call rather than at program start, because kAdminTextKeys is a global of
    // another source file and C++ does not fix the order in which such globals are constructed.
    static const QStringList keys = kAdminTextKeys + machineNameTextKeys() + QStringList{"print_in_progress"};
    return keys;
}

// The client is taken by value so that the coroutine owns it while it waits for the reply.
QCoro::Task<std::vector<Json>> readAdminMachines(AdminApi api)
{
    const Json reply = co_await api.get(QStringLiteral("machines"));
    // Without this check an `items` of the wrong type could pass for a list with no machines.
    jsonRequireListsOrAbsent(reply, {"items"}, "machine list");
    co_return jsonObjectList(reply, "items");
}

QString adminMachineKind(const Json& machine)
{
    return jsonTextOpt(machine, "kind").value_or(QStringLiteral("other"));
}

std::vector<AdminMachineGroup> groupMachinesByKind(const std::vector<Json>& machines)
{
    std::vector<AdminMachineGroup> groups;
    for (const Json& machine : machines) {
        const QString kind = adminMachineKind(machine);
        // A linear search over the groups so far keeps them in order of first appearance: kinds
        // lathe, mill, lathe give a lathe group with machines 1 and 3, then a mill group with
        // machine 2.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const AdminMachineGroup& existing) { return existing.kind == kind; });
        if (group == groups.end()) {
            groups.push_back(AdminMachineGroup{kind, {}});
            // push_back may move the vector's storage and invalidate iterators, so the new group
            // is looked up again from the end.
            group = std::prev(groups.end());
        }
        group->machines.push_back(machine);
    }
    return groups;
}

// Differs from machineQrKindLabelKey in "drill" alone, which that function puts under
// "machine_kind_other".
QString machineKindLabelKey(const QString& kind)
{
    if (kind == QLatin1String("drill")) {
        return QStringLiteral("machine_kind_drill");
    }
    return machineQrKindLabelKey(kind);
}

QString machineQrKindLabelKey(const QString& kind)
{
    // The kind is appended only after it matched a known word, so an unexpected kind from the
    // server cannot produce a key that has no text.
    if (kind == QLatin1String("lathe") || kind == QLatin1String("mill")) {
        return QStringLiteral("machine_kind_") + kind;
    }
    return QStringLiteral("machine_kind_other");
}

QString adminMachineCode(const Json& machine)
{
    return jsonText(machine, "machine_code");
}

QString adminMachineDisplayName(const Json& machine)
{
    return machineDisplayName(adminMachineCode(machine), jsonText(machine, "name"));
}

bool adminMachineIsActive(const Json& machine)
{
    return jsonFlag(machine, "is_active", FlagRule::TrueOnly);
}

bool adminMachineIsBuiltin(const Json& machine)
{
    return jsonFlag(machine, "is_builtin", FlagRule::TrueOnly);
}

// Builds the payload from the code and reports whether the parser accepts it, so the answer
// follows the parser's own rules without a second copy of them here.
bool passesMachineQrTest(const Json& machine)
{
    return MachineQrParser::parse(MachineQrParser::payloadFor(adminMachineCode(machine).trimmed())).has_value();
}

// The objects carry neither is_active nor is_builtin, so adminMachineIsActive and
// adminMachineIsBuiltin are false for them. Names are translated at the time of the call, and a
// list kept across a language change holds the old ones.
std::vector<Json> machineCatalogFallback()
{
    std::vector<Json> machines;
    for (const SetupMachineDef& row : kSetupMachineCatalog) {
        const QString code = QString::fromLatin1(row.machineCode);
        machines.push_back(
            Json{{"machine_code", row.machineCode}, {"kind", row.kind}, {"name", toStd(machineDisplayName(code))}});
    }
    return machines;
}

QString deleteMachineQuestion(const QString& displayName, const QString& code)
{
    QString question = appText("admin_delete_machine_confirm_body");
    question.replace(QStringLiteral("{name}"), displayName);
    question.replace(QStringLiteral("{code}"), code);
    return question;
}
