#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record_ref.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/api_client.h"
#include "core/production/production_overdue_run.h"
#include "core/production/production_payload.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QCoroTask>

#include <optional>
#include <vector>

// A refused production request: the key to show.
class ProductionApiException : public ApiError {
public:
    explicit ProductionApiException(QString messageKey);
};

// The client of the production endpoint. Reads are GETs (timed by logApiTiming), writes JSON
// POSTs; the cookie goes out even when empty. Transport failures, replies that are no JSON and
// a write's time-out reach the caller unchanged; a write answered with JSON that is no object
// fails with a plain ApiError "system_connection_failed".
class ProductionApi : public ApiClient {
public:
    ProductionApi(QString cookie, QString language);

    static constexpr std::chrono::milliseconds kHomeListsLimit{20000};
    static constexpr std::chrono::milliseconds kOverdueLimit{10000};
    static constexpr std::chrono::milliseconds kLimit{12000};

    QCoro::Task<ProductionPayload> lookup(QString controlNo) const;
    QCoro::Task<Json> homeLists() const;
    // The object elements of the reply's `options`; a value that is no list fails.
    QCoro::Task<std::vector<Json>> ngOptions() const;
    // The filter goes after `action`; its own `action` or `lang` is ignored.
    QCoro::Task<Json> abnormalHistory(QList<QPair<QString, QString>> filters) const;
    QCoro::Task<Json> abnormalDetail(long long abnormalId) const;
    QCoro::Task<ProductionOverdueActiveResult> overdueActive() const;

    // `machine_code` goes out trimmed, and only when it is not blank. A reply that says the
    // state could not be read back, or that cannot be read, fails with "setup_refresh_failed".
    QCoro::Task<ProductionPayload> startRun(QString controlNo, long long stageNo, long long moldQty,
                                            long long plannedQty, std::optional<QString> machineCode = {}) const;
    // `run_id` goes out after the note when the entry names its run, so that the server books the
    // NG to that run and need not guess among the order's running stages.
    // The NG writes and the completion name the order by the gate's pass (OrderNgLedger): none
    // leaves while an NG write of the order is of unknown outcome; a void or a correction names a
    // record of the pass's order. Their counts are the NG count rule's. An NG write whose answer
    // is lost is entered on the order's record here, as the entry, void or correction it was.
    // The entry's reason and run go out from `entry`; its quantity is `quantity`.
    QCoro::Task<ProductionPayload> addNg(NgGatePass order, NgQty quantity, NgAddition entry, QString note) const;
    QCoro::Task<ProductionPayload> updateNg(NgGatePass order, NgRecordRef record, NgQty quantity) const;
    // `void_reason` goes out trimmed, and only when it is not blank.
    QCoro::Task<ProductionPayload> voidNg(NgGatePass order, NgRecordRef record,
                                          std::optional<QString> reason = {}) const;
    QCoro::Task<ProductionPayload> updateCompletedQty(QString controlNo, long long runId, long long processedQty,
                                                      QString reason) const;
    QCoro::Task<ProductionPayload> completeRun(NgGatePass order, long long runId, long long processedQty,
                                               NgQty ngQty) const;
    QCoro::Task<ProductionPayload> startAbnormal(QString controlNo, long long runId, QString machineCode,
                                                 QString reasonCode, QString note, QString requestId) const;
    QCoro::Task<ProductionPayload> resumeAbnormal(QString controlNo, long long runId, QString machineCode,
                                                  QString requestId, QString resumeNote) const;
    QCoro::Task<ProductionPayload> resumeFromFault(QString controlNo, long long runId, QString machineCode,
                                                   QString requestId) const;
    QCoro::Task<Json> updateAbnormal(long long abnormalId, QString reasonCode, QString note, QString resumeNote,
                                     QString reason) const;
    QCoro::Task<Json> deleteAbnormal(long long abnormalId) const;

private:
    QCoro::Task<Json> _get(QueryItems query, std::chrono::milliseconds limit = kLimit) const;
    QCoro::Task<Json> _post(Json body) const;
};
