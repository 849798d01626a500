#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/json_read.h"

#include <QString>

#include <optional>

// The bodies of /process_batch.php and /api/force_close_job_api.php, shared by the work-order
// detail and the off-line process screen. Keys go out in the order built, `operation_scope`
// last; neither endpoint takes `lang`.

// The screen and kind of work a body is sent for.
enum class OperationScope {
    ErpMaterial,   // material confirmed on the work-order detail
    AdminRecovery, // closing and corrections
    Area2Offline,  // the off-line screen of area 2
    Area1Other,    // the off-line screen of area 1: material, outsourcing and other steps
};
QString operationScopeWord(OperationScope scope);

// Ids are integers when the detail sends them and the entry's `id` as received when the
// off-line screen does. A body built without a scope gets the sender's own scope word.
Json startBatchBody(const Json& processId, long long qty, std::optional<OperationScope> scope = std::nullopt);
// A batch's end or correction: a body that carries an NG count (the NG count rule's), bound to the
// gate's pass of the batch's work order (OrderNgLedger), as the screen read it. The order's
// production records are its NG the batch counts against: the machine step, whose figures they
// make, hands on what the off-line steps after it work. The pass is spent as the request leaves;
// `lost` is what the order's record keeps when its answer is lost.
class NgBatchBody {
public:
    NgBatchBody(NgGatePass pass, NgOrder order, Json json, LostNgWrite lost);

    // What goes out, to read.
    const Json& json() const { return _json; }
    const NgOrder& order() const { return _order; }
    const LostNgWrite& lost() const { return _lost; }
    // The request leaves now: the pass is spent and the body is what to post. Throws NgGateClosed
    // when the pass is spent or of another order, or an NG write of the order was lost since.
    Json leave() &&;

private:
    NgGatePass _pass;
    NgOrder _order;
    Json _json;
    LostNgWrite _lost;
};

// Named when its answer is lost as the off-line screen names it: "本批結束，NG 3 PCS".
NgBatchBody completeBatchBody(NgGatePass pass, const NgOrder& order, const Json& batchId, NgQty ngQty,
                              std::optional<OperationScope> scope = std::nullopt);
Json completeMaterialQtyBody(const Json& processId, long long qty, const QString& requestId,
                             std::optional<OperationScope> scope = std::nullopt);
// Always under "admin_recovery".
Json tempCloseProcessBody(const Json& processId);
// Named as the work-order detail names it: "修正批次 20 PCS, NG 2 PCS".
NgBatchBody editBatchBody(NgGatePass pass, const NgOrder& order, long long batchId, long long qty, NgQty ngQty);
// The control number goes out as the screen was given it, not trimmed.
Json forceCloseJobBody(const QString& controlNo);
Json undoForceCloseJobBody(const QString& controlNo);

// The `request_id` of a material quantity, built once per confirmed request; the time is the
// clock's microseconds since the epoch. The detail's: "<process id>_<qty>_<µs>".
QString detailMaterialRequestId(long long processId, long long qty);
// The off-line screen's: "area2" or "area1", "-material-", the id's text, "-", µs.
QString offlineMaterialRequestId(OperationScope screenScope, const Json& processId);
