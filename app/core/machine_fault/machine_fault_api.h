#pragma once

#include "core/exception/order_ng_ledger.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/machine_fault/machine_fault_record.h"
#include "core/machine_fault/machine_fault_time_summary.h"
#include "core/net/api_client.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

// A refusal or failure the fault client recognises; `messageKey` is what the screen shows.
class MachineFaultApiException : public ApiError {
public:
    explicit MachineFaultApiException(QString messageKey);
};

// The client of /api/machine_fault_api.php. JSON writes and reads are POSTs with `lang` last;
// a time-out or a reply that is not a JSON object reads "machine_fault_save_failed", a failure
// to connect passes unchanged.
class MachineFaultApi {
public:
    static constexpr std::chrono::milliseconds kPostLimit{20000};
    static constexpr std::chrono::milliseconds kTimeSummaryLimit{40000};
    // The whole upload, the reply with the stored record included.
    static constexpr std::chrono::milliseconds kUploadLimit{60000};
    static constexpr std::chrono::milliseconds kPhotoLimit{30000};

    MachineFaultApi(QString cookie, QString lang);

    QCoro::Task<MachineFaultInfo> status(QString machineCode) const;
    // A fault pauses the order's run: marked as a write of the order (of the production records for
    // the work type "production", else of the setup's), so that its older reads are stale.
    QCoro::Task<MachineFaultInfo> start(QString controlNo, long long jobId, QString machineCode, QString processName,
                                        long long stageNo, QString workType) const;
    // The body names only the machine: `runOrder`, the order whose run the screen follows, is
    // marked as a write of it.
    QCoro::Task<MachineFaultInfo> clear(QString machineCode, std::optional<NgOrder> runOrder = std::nullopt) const;
    // "" means all machines or all states.
    QCoro::Task<std::vector<MachineFaultRecord>> list(QString machineCode = {}, QString status = {}) const;
    QCoro::Task<MachineFaultRecord> detail(long long faultId) const;
    QCoro::Task<MachineFaultRecord> updateMaintenance(long long faultId, QString faultReason, QString repairMethod,
                                                      QString replacedParts) const;
    QCoro::Task<MachineFaultRecord> completeMaintenance(long long faultId) const;
    QCoro::Task<MachineFaultRecord> deletePhoto(long long photoId) const;
    QCoro::Task<void> deleteRecord(long long faultId) const;
    // `period` is "month", "year" or "custom"; empty dates and code mean none and all machines.
    QCoro::Task<MachineFaultTimeSummary> timeSummary(QString dateFrom, QString dateTo, QString machineCode,
                                                     QString period) const;
    // `photoType` is "error" or "repair"; every failure is a MachineFaultApiException.
    QCoro::Task<MachineFaultRecord> uploadPhoto(QByteArray bytes, QString contentType, long long faultId,
                                                QString uploadFileName, QString pickedName, QString photoType) const;
    QCoro::Task<QByteArray> photoBytes(long long photoId) const;

private:
    QCoro::Task<Json> _post(Json body, std::chrono::milliseconds limit = kPostLimit) const;
    static Json _decodeOk(const HttpReply& reply);
    HttpHeaders _cookieHeader() const;

    ApiClient _client;
};
