#include "core/exception/ng_lost_write.h"

#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"

#include <algorithm>

namespace {

const Json* ngRecordWithId(const std::vector<Json>& records, long long id)
{
    for (const Json& record : records) {
        if (jsonInt(record, "id") == id) {
            return &record;
        }
    }
    return nullptr;
}

bool ngRecordOfReason(const Json& record, const NgAddition& addition)
{
    const Json& optionId = firstPresent(record, {"ng_option_id", "option_id"});
    if (!optionId.is_null()) {
        return jsonInt(optionId) == addition.optionId;
    }
    return jsonText(record, "option_name") == addition.optionName;
}

bool ngRecordOfRun(const Json& record, const NgAddition& addition)
{
    const Json& runId = firstPresent(record, {"production_run_id", "setup_run_id", "run_id"});
    return !addition.runId || runId.is_null() || jsonInt(runId) == *addition.runId;
}

} // namespace

QString ngEntrySettledText(bool recorded, const QString& name)
{
    return appText(recorded ? "ng_entry_recorded" : "ng_entry_not_received").replace(QStringLiteral("{entry}"), name);
}

const QStringList& ngEntrySettledTextKeys()
{
    static const QStringList keys{QStringLiteral("ng_entry_recorded"), QStringLiteral("ng_entry_not_received")};
    return keys;
}

std::vector<long long> ngRecordIds(const std::vector<Json>& records)
{
    std::vector<long long> ids;
    ids.reserve(records.size());
    for (const Json& record : records) {
        ids.push_back(jsonInt(record, "id"));
    }
    return ids;
}

bool ngAdditionBooked(const std::vector<Json>& records, const NgAddition& addition)
{
    return std::any_of(records.begin(), records.end(), [&addition](const Json& record) {
        const long long id = jsonInt(record, "id");
        const bool isNew =
            std::find(addition.idsBefore.begin(), addition.idsBefore.end(), id) == addition.idsBefore.end();
        return isNew && !ngIsVoided(record) && jsonInt(record, "quantity") == addition.quantity
            && ngRecordOfReason(record, addition) && ngRecordOfRun(record, addition);
    });
}

bool ngVoidApplied(const std::vector<Json>& records, long long id)
{
    const Json* record = ngRecordWithId(records, id);
    return record && ngIsVoided(*record);
}

bool ngCorrectionApplied(const std::vector<Json>& records, long long id, long long quantity)
{
    const Json* record = ngRecordWithId(records, id);
    return record && !ngIsVoided(*record) && jsonInt(*record, "quantity") == quantity;
}
