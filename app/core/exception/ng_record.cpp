/*
 * Reads NG records and runs into the values and texts the screens show. firstPresent settles which
 * of several keys wins, and the readers that accept alternatives build on it. The record lookups
 * return references and not copies, so the JSON passed in must outlive the result. ngVoidTarget is
 * stricter than the display readers: it gives a target only when every condition holds.
 */
#include "core/exception/ng_record.h"

#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/machines/machine_catalog.h"

const Json& firstPresent(const Json& record, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = jsonMember(record, key);
        // A key that is there but null is passed over like a missing one, while 0 or an empty text
        // counts as present and ends the search.
        if (!value.is_null()) {
            return value;
        }
    }
    // Static, so that the reference handed back stays valid after the return; ngRecordOf does the
    // same.
    static const Json null;
    return null;
}

const Json& ngRecordOf(const std::vector<Json>& records, long long id)
{
    static const Json none;
    for (const Json& record : records) {
        if (jsonInt(record, "id") == id) {
            return record;
        }
    }
    return none;
}

bool ngIsVoided(const Json& record)
{
    return jsonFlag(record, "is_voided", FlagRule::TrueOnly);
}

const Json& ngShownQuantity(const Json& record)
{
    if (ngIsVoided(record)) {
        // A voided record with voided_quantity 3 and quantity 0 shows 3, unless display_quantity
        // is there to decide first.
        return firstPresent(record, {"display_quantity", "voided_quantity", "quantity"});
    }
    return jsonMember(record, "quantity");
}

QString ngTypeText(const Json& record)
{
    return appText(jsonText(record, "ng_type") == QLatin1String("setup") ? "exc_setup_ng" : "exc_production_ng");
}

QString ngProcessText(const Json& record)
{
    return jsonText(firstPresent(record, {"process_label", "erp_process_name"}));
}

QString ngMachineText(const Json& record)
{
    return machineDisplayName(jsonTextOpt(record, "machine_no"), std::nullopt, jsonTextOpt(record, "machine_label"));
}

QString ngRegistrarText(const Json& record)
{
    const Json& name = firstPresent(record, {"created_by_name", "operator_name"});
    // A missing name is passed on as none and not as an empty text, which keeps the two cases
    // apart.
    return recordedPersonName(name.is_null() ? std::nullopt : std::optional<QString>(jsonText(name)));
}

std::optional<NgVoidTarget> ngVoidTarget(const Json& record)
{
    if (ngIsVoided(record) || !jsonFlag(record, "can_void", FlagRule::TrueOnly)) {
        return std::nullopt;
    }
    const QString type = jsonText(record, "ng_type");
    const std::optional<long long> id = jsonIntOpt(record, "id");
    // The type must be one of the two names exactly: ngTypeText shows an unknown type as
    // production, but no void is addressed to it.
    if ((type != QLatin1String("setup") && type != QLatin1String("production")) || !id || *id <= 0) {
        return std::nullopt;
    }
    return NgVoidTarget{type, *id};
}

QString ngRunText(const Json& run)
{
    QStringList parts;
    if (const Json& id = jsonMember(run, "id"); !id.is_null()) {
        parts << QStringLiteral("ID ") + jsonText(id);
    }
    if (const Json& status = jsonMember(run, "status"); !status.is_null()) {
        parts << jsonText(status);
    }
    // Either key is enough to list the machine, since ngMachineText takes both the number and the
    // label.
    if (!firstPresent(run, {"machine_no", "machine_label"}).is_null()) {
        parts << ngMachineText(run);
    }
    if (const Json& person = firstPresent(run, {"started_by_name", "operator_name"}); !person.is_null()) {
        parts << recordedPersonName(jsonText(person));
    }
    if (const Json& start = jsonMember(run, "start_at"); !start.is_null()) {
        parts << jsonText(start);
    }
    return parts.join(QStringLiteral(u" ｜ "));
}
