#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record_ref.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/api_client.h"
#include "core/setup/setup_payload.h"

#include <QString>
#include <QCoroTask>

#include <optional>
#include <vector>

// Why a setup request failed.
enum class SetupApiErrorKind {
    timeout,
    emptyResponse, // a POST reply body was empty or white space
    jsonFormat,    // a POST body was no JSON, or a reply was JSON but no object
    httpStatus,    // an object, but not status 200 with `success` true
    refreshFailed, // a start or completion was sent but its reply is no usable state
};

class SetupApiException : public ApiError {
public:
    SetupApiException(QString messageKey, SetupApiErrorKind kind);
    SetupApiErrorKind kind;
};

// The client of the setup endpoint. Reads are GETs, writes JSON POSTs; every operation that
// reads or changes a job's setup answers with its whole state. Transport failures other than
// a time-out, and replies that are no JSON at all on a GET, reach the caller unchanged.
class SetupApi : public ApiClient {
public:
    SetupApi(QString cookie, QString language);

    static constexpr std::chrono::milliseconds kHomeListsLimit{20000};
    static constexpr std::chrono::milliseconds kGetLimit{12000};
    static constexpr std::chrono::milliseconds kPostLimit{20000};

    // The reply object; the setup home reads its lists `active` and `recent`.
    QCoro::Task<Json> homeLists() const;
    QCoro::Task<SetupPayload> lookup(QString controlNo) const;
    // The object elements of the reply's `options`; a value that is no list fails.
    QCoro::Task<std::vector<Json>> ngOptions() const;
    QCoro::Task<SetupPayload> createWorkflow(QString controlNo, QString mode,
                                             std::optional<long long> totalStages) const;
    QCoro::Task<SetupPayload> updateStageCount(QString controlNo, long long totalStages) const;
    // `piece_seconds` goes out only when above 0.
    QCoro::Task<SetupPayload> startSetup(QString controlNo, QString machineCode, long long pieceSeconds) const;
    // The completions and the NG writes name the order by the gate's pass (OrderNgLedger): none
    // leaves while an NG write of the order is of unknown outcome; a void names a record of the
    // pass's order. An entry's count is the NG count rule's. An NG write whose answer is lost is
    // entered on the order's record here, as the entry or void it was.
    QCoro::Task<SetupPayload> completeSetup(NgGatePass order, long long pieceSeconds) const;
    QCoro::Task<SetupPayload> updatePieceSeconds(QString controlNo, long long stageNo, long long pieceSeconds) const;
    QCoro::Task<SetupPayload> startSample(QString controlNo, QString machineCode) const;
    QCoro::Task<SetupPayload> completeSample(NgGatePass order) const;
    // The entry's reason and run (`run_id` after the note, when it names one) go out from `entry`;
    // its quantity is `quantity`.
    QCoro::Task<SetupPayload> addNg(NgGatePass order, NgQty quantity, NgAddition entry, QString note) const;
    // `void_reason` goes out trimmed, and only when it is not blank.
    QCoro::Task<SetupPayload> voidNg(NgGatePass order, NgRecordRef record, std::optional<QString> reason = {}) const;
    QCoro::Task<SetupPayload> resumeFromFault(QString controlNo, QString machineCode, QString requestId,
                                              long long runId, QString runKind) const;

private:
    QCoro::Task<Json> _get(QueryItems query, std::chrono::milliseconds limit) const;
    QCoro::Task<Json> _post(Json body) const;
};
