/*
 * Builds the JSON bodies that start, end, correct and close batches and jobs, and the request ids
 * of material quantities. Each body begins with actionBody, takes its fields and passes through
 * withScope last, which fixes the key order. Bodies with an NG count are wrapped in an NgBatchBody
 * together with the gate pass and the record for a lost answer; the sender reads those parts first
 * and then calls leave, which uses the object up.
 */
#include "core/jobs/batch_request_bodies.h"

#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "core/net/action_body.h"

#include <chrono>

namespace {

// Without a scope the key is left out altogether, not sent as null: sendBatchRequest looks for the
// missing key to add the screen's own scope.
Json withScope(Json body, std::optional<OperationScope> scope)
{
    if (scope) {
        body["operation_scope"] = toStd(operationScopeWord(*scope));
    }
    return body;
}

Json forceCloseBody(const char* action, const QString& controlNo)
{
    Json body = actionBody(action);
    body["control_no"] = toStd(controlNo);
    return withScope(std::move(body), OperationScope::AdminRecovery);
}

// Each call reads the clock anew, so a caller that wants to repeat the same request id must keep
// the text it was given.
QString microsecondsNow()
{
    const auto since = Clock::instance().now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

} // namespace

QString operationScopeWord(OperationScope scope)
{
    switch (scope) {
    case OperationScope::ErpMaterial:
        return QStringLiteral("erp_material");
    case OperationScope::AdminRecovery:
        return QStringLiteral("admin_recovery");
    case OperationScope::Area2Offline:
        return QStringLiteral("area2_offline");
    case OperationScope::Area1Other:
        return QStringLiteral("area1_other");
    }
    // Reached only by a value outside the enumerators. As the switch has no default, compilers can
    // warn when a new enumerator has no word.
    return {};
}

Json startBatchBody(const Json& processId, long long qty, std::optional<OperationScope> scope)
{
    Json body = actionBody("start_batch");
    body["process_id"] = processId;
    body["qty"] = qty;
    return withScope(std::move(body), scope);
}

NgBatchBody::NgBatchBody(NgGatePass pass, NgOrder order, Json json, LostNgWrite lost)
    : _pass(std::move(pass))
    , _order(std::move(order))
    , _json(std::move(json))
    , _lost(std::move(lost))
{
}

// The pass goes first: if it throws, the JSON is never handed out. Afterwards json() refers to a
// moved-from value, so whatever is needed from the body must be read before.
Json NgBatchBody::leave() &&
{
    std::move(_pass).leave(_order);
    return std::move(_json);
}

NgBatchBody completeBatchBody(NgGatePass pass, const NgOrder& order, const Json& batchId, NgQty ngQty,
                              std::optional<OperationScope> scope)
{
    Json body = actionBody("complete_batch");
    body["batch_id"] = batchId;
    body["ng_qty"] = ngQty.value();
    // The body sends the batch id as received, while the record needs an integer and takes 0 when
    // the id is none. The count in the record and in its text is the one sent.
    LostNgWrite lost = LostNgWrite::batchEnded(
        jsonIntOpt(batchId).value_or(0), ngQty.value(),
        appText("offline_work_batch_end_named").replace(QStringLiteral("{n}"), QString::number(ngQty.value())));
    return NgBatchBody(std::move(pass), order, withScope(std::move(body), scope), std::move(lost));
}

Json completeMaterialQtyBody(const Json& processId, long long qty, const QString& requestId,
                             std::optional<OperationScope> scope)
{
    Json body = actionBody("complete_material_qty");
    body["process_id"] = processId;
    body["qty"] = qty;
    body["request_id"] = toStd(requestId);
    return withScope(std::move(body), scope);
}

Json tempCloseProcessBody(const Json& processId)
{
    Json body = actionBody("temp_close_process");
    body["process_id"] = processId;
    return withScope(std::move(body), OperationScope::AdminRecovery);
}

NgBatchBody editBatchBody(NgGatePass pass, const NgOrder& order, long long batchId, long long qty, NgQty ngQty)
{
    Json body = actionBody("edit_batch");
    body["batch_id"] = batchId;
    body["qty"] = qty;
    body["ng_qty"] = ngQty.value();
    // Quantity and NG count go into the record exactly as into the body, so it describes the
    // correction that may have reached the server.
    LostNgWrite lost = LostNgWrite::batchCorrected(batchId, qty, ngQty.value(),
                                                   appText("edit_batch") + QLatin1Char(' ') + QString::number(qty)
                                                       + QStringLiteral(" PCS, NG ") + QString::number(ngQty.value())
                                                       + QStringLiteral(" PCS"));
    return NgBatchBody(std::move(pass), order, withScope(std::move(body), OperationScope::AdminRecovery),
                       std::move(lost));
}

Json forceCloseJobBody(const QString& controlNo)
{
    return forceCloseBody("force_close_job", controlNo);
}

Json undoForceCloseJobBody(const QString& controlNo)
{
    return forceCloseBody("undo_force_close_job", controlNo);
}

QString detailMaterialRequestId(long long processId, long long qty)
{
    return QString::number(processId) + QLatin1Char('_') + QString::number(qty) + QLatin1Char('_') + microsecondsNow();
}

QString offlineMaterialRequestId(OperationScope screenScope, const Json& processId)
{
    // Any scope other than Area2Offline gives "area1". With id 7 on the area-2 screen the result
    // starts "area2-material-7-".
    const QString area =
        screenScope == OperationScope::Area2Offline ? QStringLiteral("area2") : QStringLiteral("area1");
    return area + QStringLiteral("-material-") + jsonText(processId) + QLatin1Char('-') + microsecondsNow();
}
