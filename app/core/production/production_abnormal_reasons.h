#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The reasons an operator may give for pausing a run, in the order they are offered; the server
// stores the code as `reason_code`.
inline constexpr std::array<const char*, 10> kProductionAbnormalReasonCodes{
    "tool_break",      "tool_wear",        "insert_replacement", "tool_offset",        "workpiece_loose",
    "fixture_problem", "material_problem", "dimension_problem",  "program_adjustment", "other",
};

// "prod_abnormal_reason_" + the trimmed code; a blank code is "other". Codes outside the list
// are not checked.
QString productionAbnormalReasonLabelKey(const QString& code);
// The translated label of a code.
QString productionAbnormalReasonLabel(const QString& code);

// The texts the abnormal history and detail screens load: their own, the footer's and the
// reason labels.
extern const QStringList kProductionAbnormalHistoryLanguageKeys;
