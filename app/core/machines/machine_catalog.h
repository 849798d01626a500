#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class AppTextSnapshot;

// One row of the built-in machine catalog.
struct SetupMachineDef {
    const char* machineCode;
    const char* kind; // "lathe" or "mill"
};

// The factory's lathes and mills; names come only from the translation keys "machine_" + code.
inline constexpr std::array<SetupMachineDef, 22> kSetupMachineCatalog{{
    {"LATHE_01", "lathe"},  {"LATHE_02", "lathe"},  {"LATHE_03", "lathe"},    {"LATHE_05", "lathe"},
    {"LATHE_06", "lathe"},  {"LATHE_07", "lathe"},  {"LATHE_5_2_1", "lathe"}, {"LATHE_5_2_2", "lathe"},
    {"MILL_01", "mill"},    {"MILL_02", "mill"},    {"MILL_03", "mill"},      {"MILL_05", "mill"},
    {"MILL_06", "mill"},    {"MILL_07", "mill"},    {"MILL_08", "mill"},      {"MILL_09", "mill"},
    {"MILL_10", "mill"},    {"MILL_11", "mill"},    {"MILL_12", "mill"},      {"MILL_13", "mill"},
    {"MILL_5_2_3", "mill"}, {"MILL_5_2_5", "mill"},
}};

// "machine_" + each catalog code, in catalog order; screens append them to their text keys.
const QStringList& machineNameTextKeys();

// Whether a name candidate is only a machine code and so no name.
bool machineValueLooksLikeCode(const QString& value, const QString& code);

// The text to show for a machine: a proper name from the server, else the translated catalog
// name, else the code; "" when there is nothing to show.
QString machineDisplayName(const std::optional<QString>& code, const std::optional<QString>& name = std::nullopt,
                           const std::optional<QString>& label = std::nullopt);
// The same with the catalog names of a snapshot, for work off the UI thread.
QString machineDisplayName(const AppTextSnapshot& texts, const std::optional<QString>& code,
                           const std::optional<QString>& name = std::nullopt,
                           const std::optional<QString>& label = std::nullopt);

// The first "|"-separated part of a process code or name, trimmed.
QString setupProcessToken(const QString& text);

// "lathe", "mill" or "" for a process, from the server's kind, the process code and its name.
QString setupMachineKindFromProcess(const QString& kind, const QString& processCode, const QString& processName);
