/*
 * Builds the JSON bodies that register and void NG. Each starts from the fields that go out every
 * time and then appends its optional one, so an absent run or reason leaves the key out instead of
 * sending null.
 */
#include "core/exception/ng_entry_bodies.h"

#include "core/net/action_body.h"

Json ngAddBody(const QString& controlNo, long long ngOptionId, NgQty quantity, const QString& note,
               std::optional<long long> runId)
{
    Json json = actionBody("add_ng",
                           {{"control_no", toStd(controlNo)},
                            {"ng_option_id", ngOptionId},
                            {"quantity", quantity.value()},
                            {"note", toStd(note)}});
    if (runId) {
        json["run_id"] = *runId;
    }
    return json;
}

Json ngVoidBody(const QString& controlNo, long long ngId, const std::optional<QString>& reason)
{
    Json json = actionBody("void_ng", {{"control_no", toStd(controlNo)}, {"ng_id", ngId}});
    // A missing reason becomes an empty text here, so it takes the same path as a blank one.
    if (const QString trimmed = reason.value_or(QString()).trimmed(); !trimmed.isEmpty()) {
        json["void_reason"] = toStd(trimmed);
    }
    return json;
}
