/*
 * Judges, from a later read of an order's batches, whether a write whose answer was lost took
 * effect.
 */
#include "core/exception/lost_batch_write.h"

namespace {

bool batchRuns(const Json& batch)
{
    // `status` counts only when `status_code` yields no text.
    const QString state = jsonTextOpt(batch, "status_code").value_or(jsonTextOpt(batch, "status").value_or(QString()));
    return state == QStringLiteral(u"進行中");
}

} // namespace

const Json* batchWithId(const std::vector<Json>& batches, long long batchId)
{
    for (const Json& batch : batches) {
        if (jsonIntOpt(batch, "id") == batchId) {
            return &batch;
        }
    }
    return nullptr;
}

std::optional<bool> batchEndShown(const Json& batch, long long ngQty)
{
    if (batchRuns(batch)) {
        return false;
    }
    // A stopped batch with another count settles nothing: 5 sent and 3 shown gives none.
    if (jsonIntOpt(batch, "ng_qty") == ngQty) {
        return true;
    }
    return std::nullopt;
}

bool batchCorrectionShown(const Json& batch, long long qty, long long ngQty)
{
    // A missing number equals no count, so it gives false.
    return jsonIntOpt(batch, "planned_qty") == qty && jsonIntOpt(batch, "ng_qty") == ngQty;
}
