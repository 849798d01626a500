/*
 * Settles NG writes whose answer was lost by comparing what was sent with what a later read of the
 * order holds. The factories fill the fields their kind uses, toJson and fromJson carry a write to
 * JSON and back, and appliedIn picks the check for the kind: the order's records for additions,
 * voids and corrections, its batches for the two batch kinds. The outcome has three states:
 * applied, not applied, or none when the read lacks the list that kind is judged by.
 */
#include "core/exception/ng_lost_write.h"

#include "core/exception/lost_batch_write.h"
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
    // An id on the record decides alone, whatever the names say, so an option renamed since the
    // write still matches. The name is compared only when the record has no id under either key.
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
    // These literals repeat the keys used in ngEntrySettledText and ngHeldText, so a key changed
    // there must be changed here too.
    static const QStringList keys{QStringLiteral("ng_entry_recorded"), QStringLiteral("ng_entry_not_received"),
                                  QStringLiteral("ng_ask_server_holds")};
    return keys;
}

QStringList ngHeldEntries(const std::vector<Json>& records, const std::function<bool(const Json&)>& ofRun)
{
    QStringList entries;
    for (const Json& record : records) {
        if (!ngIsVoided(record) && ofRun(record)) {
            // The displayed quantity wins over the stored one; with neither, the entry is still
            // listed, as "0 PCS".
            const Json& quantity = firstPresent(record, {"display_quantity", "quantity"});
            entries << jsonText(record, "option_name") + QLatin1Char(' ')
                    + (quantity.is_null() ? QStringLiteral("0") : jsonText(quantity)) + QStringLiteral(" PCS");
        }
    }
    return entries;
}

QString ngHeldText(const QStringList& entries)
{
    if (entries.isEmpty()) {
        return QString();
    }
    return appText("ng_ask_server_holds").replace(QStringLiteral("{entries}"), entries.join(QStringLiteral("、")));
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
        // With ids 4 and 5 held before the write and 4, 5 and 6 read now, only 6 can be the
        // addition; an older record of the same reason and quantity is not mistaken for it. When
        // no earlier ids were kept, every record counts as new.
        const bool isNew =
            std::find(addition.idsBefore.begin(), addition.idsBefore.end(), id) == addition.idsBefore.end();
        return isNew && !ngIsVoided(record) && jsonInt(record, "quantity") == addition.quantity
            && ngRecordOfReason(record, addition) && ngRecordOfRun(record, addition);
    });
}

bool ngVoidApplied(const std::vector<Json>& records, long long id)
{
    const Json* record = ngRecordWithId(records, id);
    // A record the read does not hold gives false, the same as one that is there but not voided.
    return record && ngIsVoided(*record);
}

bool ngCorrectionApplied(const std::vector<Json>& records, long long id, long long quantity)
{
    const Json* record = ngRecordWithId(records, id);
    return record && !ngIsVoided(*record) && jsonInt(*record, "quantity") == quantity;
}

LostNgWrite LostNgWrite::added(NgAddition addition, QString name)
{
    LostNgWrite write;
    write.kind = Kind::addition;
    write.addition = std::move(addition);
    write.name = std::move(name);
    return write;
}

LostNgWrite LostNgWrite::voided(long long recordId, QString name)
{
    LostNgWrite write;
    write.kind = Kind::voiding;
    write.recordId = recordId;
    write.name = std::move(name);
    return write;
}

LostNgWrite LostNgWrite::corrected(long long recordId, long long quantity, QString name)
{
    LostNgWrite write;
    write.kind = Kind::correction;
    write.recordId = recordId;
    write.quantity = quantity;
    write.name = std::move(name);
    return write;
}

LostNgWrite LostNgWrite::batchEnded(long long batchId, long long ngQty, QString name)
{
    LostNgWrite write;
    write.kind = Kind::batchEnd;
    write.batchId = batchId;
    // The quantity stays 0 for this kind, since a batch's end is judged by its NG count alone.
    write.ngQty = ngQty;
    write.name = std::move(name);
    return write;
}

LostNgWrite LostNgWrite::batchCorrected(long long batchId, long long qty, long long ngQty, QString name)
{
    LostNgWrite write;
    write.kind = Kind::batchCorrection;
    write.batchId = batchId;
    write.quantity = qty;
    write.ngQty = ngQty;
    write.name = std::move(name);
    return write;
}

std::optional<bool> LostNgWrite::appliedIn(const NgOrderHolds& read) const
{
    // The batch kinds are settled before the records are looked at, so a read that carries batches
    // but no records can still judge them.
    if (kind == Kind::batchEnd || kind == Kind::batchCorrection) {
        if (!read.batches) {
            return std::nullopt;
        }
        const Json* batch = batchWithId(*read.batches, batchId);
        // The list was read and the batch is not in it, which is a definite no, unlike the missing
        // list above, which leaves the write unjudged.
        if (!batch) {
            return false;
        }
        // A batch ended otherwise (closed by force, another count) does not hold what was sent.
        return kind == Kind::batchEnd ? batchEndShown(*batch, ngQty).value_or(false)
                                      : batchCorrectionShown(*batch, quantity, ngQty);
    }
    if (!read.records) {
        return std::nullopt;
    }
    const std::vector<Json>& records = *read.records;
    switch (kind) {
    case Kind::addition:
        return ngAdditionBooked(records, addition);
    case Kind::voiding:
        return ngVoidApplied(records, recordId);
    case Kind::correction:
        return ngCorrectionApplied(records, recordId, quantity);
    // Both batch kinds have returned above; they are listed so that the switch names every kind
    // without a default.
    case Kind::batchEnd:
    case Kind::batchCorrection:
        break;
    }
    return std::nullopt;
}

namespace {

// The kind's name in the kept JSON. fromJson compares with the same literals, so a name changed on
// one side alone makes a kept write come back as none.
const char* lostNgKindName(LostNgWrite::Kind kind)
{
    switch (kind) {
    case LostNgWrite::Kind::addition:
        return "add";
    case LostNgWrite::Kind::voiding:
        return "void";
    case LostNgWrite::Kind::correction:
        return "correct";
    case LostNgWrite::Kind::batchEnd:
        return "batch_end";
    case LostNgWrite::Kind::batchCorrection:
        return "batch_edit";
    }
    return "";
}

} // namespace

Json LostNgWrite::toJson() const
{
    // Starting from an array writes an empty list as [] and not as null.
    Json ids = Json::array();
    for (const long long id : addition.idsBefore) {
        ids.push_back(id);
    }
    // One flat object serves every kind, and fields a kind does not use go out at their defaults.
    // "quantity" has two sources: the addition's own count for "add", the write's for the others.
    // A void of record 7 thus goes out with record_id 7 and quantity 0.
    Json object{{"kind", lostNgKindName(kind)},
                {"ids_before", ids},
                {"option_id", addition.optionId},
                {"option_name", toStd(addition.optionName)},
                {"quantity", kind == Kind::addition ? addition.quantity : quantity},
                {"record_id", recordId},
                {"batch_id", batchId},
                {"ng_qty", ngQty},
                {"name", toStd(name)}};
    // No run is written as null and not as 0, so that it cannot be taken for a run's id.
    object["run_id"] = addition.runId ? Json(*addition.runId) : Json();
    return object;
}

std::optional<LostNgWrite> LostNgWrite::fromJson(const Json& object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const QString kindName = jsonText(object, "kind");
    LostNgWrite write;
    write.name = jsonText(object, "name");
    // Each branch reads back only the fields its kind uses and leaves the others at their
    // defaults; a kind name that matches no branch gives none.
    if (kindName == QLatin1String("add")) {
        write.kind = Kind::addition;
        // Anything but an array is read as an empty list, since looping over a lone value or an
        // object would take its contents for ids.
        for (const Json& id :
             jsonMember(object, "ids_before").is_array() ? jsonMember(object, "ids_before") : Json::array()) {
            write.addition.idsBefore.push_back(jsonInt(id));
        }
        write.addition.runId = jsonIntOpt(object, "run_id");
        write.addition.optionId = jsonInt(object, "option_id");
        write.addition.optionName = jsonText(object, "option_name");
        write.addition.quantity = jsonInt(object, "quantity");
    } else if (kindName == QLatin1String("void")) {
        write.kind = Kind::voiding;
        write.recordId = jsonInt(object, "record_id");
    } else if (kindName == QLatin1String("correct")) {
        write.kind = Kind::correction;
        write.recordId = jsonInt(object, "record_id");
        write.quantity = jsonInt(object, "quantity");
    } else if (kindName == QLatin1String("batch_end") || kindName == QLatin1String("batch_edit")) {
        // The two batch kinds share their fields; for "batch_end" the quantity read back is the 0
        // that batchEnded left.
        write.kind = kindName == QLatin1String("batch_end") ? Kind::batchEnd : Kind::batchCorrection;
        write.batchId = jsonInt(object, "batch_id");
        write.quantity = jsonInt(object, "quantity");
        write.ngQty = jsonInt(object, "ng_qty");
    } else {
        return std::nullopt;
    }
    return write;
}
