/*
 * Sends the machine fault requests to one server endpoint and turns the replies into records. Most
 * methods build a JSON body with an action name and hand it to _post, which adds the language,
 * awaits the reply and passes it to _decodeOk; recordOf, infoOf or a fromJson call then reads the
 * result. uploadPhoto and photoBytes go their own way, since one sends a multipart form and the
 * other fetches raw bytes. Failures carry a message key, and start and clear also write to the
 * OrderNgLedger before their request goes out.
 */
#include "core/machine_fault/machine_fault_api.h"

#include "core/net/action_body.h"
#include "core/net/cookie_header.h"
#include "core/net/server_config.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kMachineFaultPath = QStringLiteral("/api/machine_fault_api.php");
const QString kMachineFaultSaveFailed = TransportFailureKey::machineFaultSaveFailed;

// A present member that is no object is a reply the client cannot read.
const Json& objectOrAbsent(const Json& reply, const char* key, const QString& failureKey)
{
    // Null passes through to the caller's fromJson, while a string, number or array is refused.
    // The result is a reference, so the caller must keep the reply alive while using it.
    const Json& value = jsonMember(reply, key);
    if (!value.is_null() && !value.is_object()) {
        throw MachineFaultApiException(failureKey);
    }
    return value;
}

// The reply is often the temporary of a co_await. That holds because the record is built before
// the full expression ends.
MachineFaultRecord recordOf(const Json& reply)
{
    return MachineFaultRecord::fromJson(objectOrAbsent(reply, "fault", kMachineFaultSaveFailed));
}

MachineFaultInfo infoOf(const Json& reply)
{
    return MachineFaultInfo::fromJson(objectOrAbsent(reply, "machine_fault", kMachineFaultSaveFailed));
}

} // namespace

MachineFaultApiException::MachineFaultApiException(QString messageKey)
    : ApiError(std::move(messageKey), "machine fault request failed")
{
}

MachineFaultApi::MachineFaultApi(QString cookie, QString lang)
    : _client(kMachineFaultPath, ApiHabits{.cookie = HeaderHabit::Always, .contentType = HeaderHabit::WhenNotEmpty},
              std::move(cookie), std::move(lang))
{
}

// Shared by _post and uploadPhoto, so both judge success by the same rule.
Json MachineFaultApi::_decodeOk(const HttpReply& reply)
{
    return acceptApiReply<MachineFaultApiException>(reply, ApiSuccess::OkOrSuccessTrue, kMachineFaultSaveFailed);
}

// uploadPhoto calls Http directly instead of _client, so it has to bring the cookie itself.
HttpHeaders MachineFaultApi::_cookieHeader() const
{
    return cookieOnlyHeaders(_client.cookie());
}

// A timeout becomes a MachineFaultApiException passed through unanswered; other HttpExceptions
// leave unchanged, so callers must expect both kinds.
QCoro::Task<Json> MachineFaultApi::_post(Json body, std::chrono::milliseconds limit) const
{
    // Has to be set before the body is moved into the request.
    body["lang"] = toStd(_client.language());
    HttpReply reply;
    try {
        reply = co_await _client.postJson(std::move(body), TimeLimit::whole(limit));
    } catch (const HttpException& error) {
        if (error.kind() == HttpException::Kind::Timeout) {
            throw unanswered(MachineFaultApiException(kMachineFaultSaveFailed));
        }
        throw;
    }
    co_return _decodeOk(reply);
}

QCoro::Task<MachineFaultInfo> MachineFaultApi::status(QString machineCode) const
{
    Json body = actionBody("status");
    body["machine_code"] = toStd(machineCode);
    co_return infoOf(co_await _post(std::move(body)));
}

// The parameters are taken by value because the coroutine may still need them after the caller's
// own strings are gone.
QCoro::Task<MachineFaultInfo> MachineFaultApi::start(QString controlNo, long long jobId, QString machineCode,
                                                     QString processName, long long stageNo, QString workType) const
{
    Json body = actionBody("start");
    body["machine_code"] = toStd(machineCode);
    body["work_type"] = toStd(workType);
    body["control_no"] = toStd(controlNo);
    body["job_id"] = jobId;
    body["process_name"] = toStd(processName);
    body["stage_no"] = stageNo;
    // Written before the request is awaited, so the entry stands even if the request then fails.
    // The comparison is exact: "production" gives a production order, and any other text,
    // "Production" included, gives a setup order.
    OrderNgLedger::instance().writeMade(workType == QLatin1String("production") ? NgOrder::production(controlNo)
                                                                                : NgOrder::setup(controlNo));
    co_return infoOf(co_await _post(std::move(body)));
}

QCoro::Task<MachineFaultInfo> MachineFaultApi::clear(QString machineCode, std::optional<NgOrder> runOrder) const
{
    Json body = actionBody("clear");
    body["machine_code"] = toStd(machineCode);
    // Without a run order the ledger is left alone. With one it is written before the request, as
    // in start.
    if (runOrder) {
        OrderNgLedger::instance().writeMade(*runOrder);
    }
    co_return infoOf(co_await _post(std::move(body)));
}

QCoro::Task<std::vector<MachineFaultRecord>> MachineFaultApi::list(QString machineCode, QString status) const
{
    Json body = actionBody("list");
    body["status"] = toStd(status);
    body["machine_code"] = toStd(machineCode);
    // Kept in a local so that the reply outlives the loop over its items.
    const Json reply = co_await _post(std::move(body));
    std::vector<MachineFaultRecord> records;
    for (const Json& item : jsonObjectList(reply, "items")) {
        records.push_back(MachineFaultRecord::fromJson(item));
    }
    co_return records;
}

QCoro::Task<MachineFaultRecord> MachineFaultApi::detail(long long faultId) const
{
    Json body = actionBody("detail");
    body["fault_id"] = faultId;
    co_return recordOf(co_await _post(std::move(body)));
}

// Three strings follow each other here, with the repair method ahead of the replaced parts, so
// swapped arguments would still compile.
QCoro::Task<MachineFaultRecord> MachineFaultApi::updateMaintenance(long long faultId, QString faultReason,
                                                                   QString repairMethod, QString replacedParts) const
{
    Json body = actionBody("update_maintenance");
    body["fault_id"] = faultId;
    body["fault_reason"] = toStd(faultReason);
    body["replaced_parts"] = toStd(replacedParts);
    body["repair_method"] = toStd(repairMethod);
    co_return recordOf(co_await _post(std::move(body)));
}

QCoro::Task<MachineFaultRecord> MachineFaultApi::completeMaintenance(long long faultId) const
{
    Json body = actionBody("complete_maintenance");
    body["fault_id"] = faultId;
    co_return recordOf(co_await _post(std::move(body)));
}

QCoro::Task<MachineFaultRecord> MachineFaultApi::deletePhoto(long long photoId) const
{
    Json body = actionBody("delete_photo");
    body["photo_id"] = photoId;
    co_return recordOf(co_await _post(std::move(body)));
}

// The reply's content is not used, but a failure raised in _post still reaches the caller.
QCoro::Task<void> MachineFaultApi::deleteRecord(long long faultId) const
{
    Json body = actionBody("delete_record");
    body["fault_id"] = faultId;
    co_await _post(std::move(body));
}

QCoro::Task<MachineFaultTimeSummary> MachineFaultApi::timeSummary(QString dateFrom, QString dateTo, QString machineCode,
                                                                  QString period) const
{
    Json body = actionBody("time_summary");
    body["period"] = toStd(period);
    body["machine_code"] = toStd(machineCode);
    body["date_from"] = toStd(dateFrom);
    body["date_to"] = toStd(dateTo);
    // The summary is read from the whole reply, not from one member, and the request has its own
    // time limit.
    co_return MachineFaultTimeSummary::fromJson(co_await _post(std::move(body), kTimeSummaryLimit));
}

// Differs from the JSON calls in that a failed transfer leaves as this class's own error and not
// as a bare HttpException, with a separate key for the timeout.
QCoro::Task<MachineFaultRecord> MachineFaultApi::uploadPhoto(QByteArray bytes, QString contentType, long long faultId,
                                                             QString uploadFileName, QString pickedName,
                                                             QString photoType) const
{
    // The language is added by hand because this request does not pass through _post.
    QList<QPair<QByteArray, QString>> fields{
        {QByteArrayLiteral("action"), QStringLiteral("upload_photo")},
        {QByteArrayLiteral("fault_id"), QString::number(faultId)},
        {QByteArrayLiteral("photo_type"), photoType},
        {QByteArrayLiteral("lang"), _client.language()},
    };
    // A name of blanks alone counts as none, and the field is then left out.
    if (const QString name = pickedName.trimmed(); !name.isEmpty()) {
        fields.append({QByteArrayLiteral("original_name"), name});
    }
    // A blank type would leave the file part without a usable content type, so it falls back to
    // the generic binary one.
    const QByteArray type = contentType.trimmed().toUtf8();
    MultipartFile file{QByteArrayLiteral("photo"), uploadFileName,
                       type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type, std::move(bytes)};
    HttpReply reply;
    try {
        reply = co_await Http::postMultipart(ServerConfig::endpoint(kMachineFaultPath), _cookieHeader(),
                                             std::move(fields), std::move(file), TimeLimit::whole(kUploadLimit));
    } catch (const HttpException& error) {
        throw unanswered(MachineFaultApiException(error.kind() == HttpException::Kind::Timeout
                                                      ? QString(TransportFailureKey::machineFaultPhotoTimeout)
                                                      : kMachineFaultSaveFailed));
    } catch (const std::exception&) {
        throw unanswered(MachineFaultApiException(kMachineFaultSaveFailed));
    }
    // Tested before _decodeOk so that an empty or non-JSON reply gets its own message key instead
    // of the general one.
    if (reply.body.trimmed().isEmpty() || !parseJson(reply.body)) {
        throw unanswered(MachineFaultApiException(QStringLiteral("machine_fault_photo_server_not_json")));
    }
    const Json accepted = _decodeOk(reply);
    const Json& fault = jsonMember(accepted, "fault");
    // Stricter than recordOf, which lets a missing record pass: an accepted upload without a fault
    // object is an error here.
    if (!fault.is_object()) {
        throw unanswered(MachineFaultApiException(QStringLiteral("machine_fault_photo_refresh_failed")));
    }
    co_return MachineFaultRecord::fromJson(fault);
}

QCoro::Task<QByteArray> MachineFaultApi::photoBytes(long long photoId) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("photo")},
                     {QStringLiteral("id"), QString::number(photoId)},
                     {QStringLiteral("lang"), _client.language()}};
    HttpReply reply;
    try {
        reply = co_await _client.getJson(std::move(query), TimeLimit::whole(kPhotoLimit));
    } catch (const HttpException& error) {
        // Unlike in _post, the timeout of this GET is not passed through unanswered.
        if (error.kind() == HttpException::Kind::Timeout) {
            throw MachineFaultApiException(kMachineFaultSaveFailed);
        }
        throw;
    }
    // The server refuses a missing photo with a JSON body.
    if (reply.status != 200 || reply.header("Content-Type").toLower().contains("application/json")) {
        // Another status or a JSON body both end here. The header is lowered and searched, not
        // compared, so "Application/JSON; charset=utf-8" is recognised too.
        throw MachineFaultApiException(QStringLiteral("machine_fault_not_found"));
    }
    co_return reply.body;
}
