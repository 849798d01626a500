/*
 * Sends setup requests and turns the replies into a SetupPayload, JSON or a typed exception. Each
 * operation builds a query or an action body and passes it through _get or _post, which add the
 * language, apply the time limit and leave the success check to acceptObject. Starts and
 * completions then judge the returned state more closely, since a write can be done on the server
 * while its fresh state is missing. Completions and NG writes take the order number from their
 * gate pass before building the body.
 */
#include "core/setup/setup_api.h"

#include "core/exception/ng_entry_bodies.h"
#include "core/exception/ng_write_lost_answer.h"
#include "core/net/action_body.h"
#include "core/net/api_debug.h"
#include "core/net/transport_failure_keys.h"

#include <stdexcept>

namespace {

// Also the key for a refusal that names none of its own, on reads as well as writes.
const QString kSetupSaveFailed = TransportFailureKey::setupSaveFailed;
const QString kRefreshFailed = QStringLiteral("setup_refresh_failed");
const QString kSampleRefreshFailed = QStringLiteral("sample_started_refresh_failed");

// The reply object when it counts as success; a refusal carries the server's key.
Json acceptObject(const HttpReply& reply, Json body)
{
    // Both signs are needed: status 200 without success is a refusal, and so is success under
    // another status.
    if (reply.status != 200 || !jsonFlag(body, "success", FlagRule::TrueOnly)) {
        throw SetupApiException(jsonTextOpt(body, "message_key").value_or(kSetupSaveFailed),
                                SetupApiErrorKind::httpStatus);
    }
    return body;
}

// Turns an unreadable state into an empty value, so that starts and completions can report a
// failed refresh instead of a parsing error. Other exceptions pass through.
std::optional<SetupPayload> readPayload(const Json& reply)
{
    try {
        return SetupPayload::fromJson(reply);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool refreshFailed(const Json& reply)
{
    return jsonFlag(reply, "refresh_failed", FlagRule::TrueOnly);
}

bool inProgress(const std::optional<SetupRunInfo>& run)
{
    return run && run->status == QLatin1String("in_progress");
}

// A completion whose reply is no fresh state counts as not refreshed.
SetupPayload completedPayload(const Json& reply)
{
    std::optional<SetupPayload> payload = readPayload(reply);
    // Stricter than the starts: a flagged reply is refused here even when its state can be read.
    if (!payload || refreshFailed(reply)) {
        throw SetupApiException(kRefreshFailed, SetupApiErrorKind::refreshFailed);
    }
    return std::move(*payload);
}

} // namespace

SetupApiException::SetupApiException(QString messageKey, SetupApiErrorKind errorKind)
    : ApiError(std::move(messageKey), "setup request failed")
    , kind(errorKind)
{
    // Only an object the server answered with says what became of the request.
    outcomeUnknown = errorKind != SetupApiErrorKind::httpStatus;
}

SetupApi::SetupApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/setup_api.php"), ApiHabits{}, std::move(cookie), std::move(language))
{
}

QCoro::Task<Json> SetupApi::_get(QueryItems query, std::chrono::milliseconds limit) const
{
    // The action must be the first query item. It chooses the fallback key and names the request
    // in the log.
    const QString action = query.value(0).second;
    const QString fallback =
        action == QLatin1String("home_lists") ? QString(TransportFailureKey::homeListsFailed) : kSetupSaveFailed;
    query.append({QStringLiteral("lang"), language()});
    HttpReply reply;
    try {
        // Only a time-out becomes a setup error with the fallback key; other transport failures
        // are rethrown as they came.
        reply = co_await getJson(query, TimeLimit::whole(limit));
    } catch (const HttpException& error) {
        if (error.kind() == HttpException::Kind::Timeout) {
            throw SetupApiException(fallback, SetupApiErrorKind::timeout);
        }
        throw;
    }
    logApiTiming(QStringLiteral("setup_api ") + action, reply.status);
    std::optional<Json> json = replyJson(reply);
    // A body that is no JSON is reported like a transport failure, while JSON of the wrong shape
    // below is a setup error.
    if (!json) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("setup reply is not JSON"));
    }
    if (!json->is_object()) {
        throw SetupApiException(fallback, SetupApiErrorKind::jsonFormat);
    }
    co_return acceptObject(reply, std::move(*json));
}

QCoro::Task<Json> SetupApi::_post(Json json) const
{
    // A write of an order makes the reads of it sent before stale, whichever screen sent them.
    if (const std::optional<QString> controlNo = jsonTextOpt(json, "control_no")) {
        // Done before sending, so reads already under way are marked stale even if this write then
        // fails or times out.
        OrderNgLedger::instance().writeMade(NgOrder::setup(*controlNo));
    }
    // Read now because the body is moved away when it is sent, and the log line needs the action
    // afterwards.
    const QString action = jsonText(json, "action");
    json["lang"] = toStd(language());
    HttpReply reply;
    try {
        reply = co_await postJson(std::move(json), TimeLimit::whole(kPostLimit));
    } catch (const HttpException& error) {
        if (error.kind() == HttpException::Kind::Timeout) {
            throw SetupApiException(kSetupSaveFailed, SetupApiErrorKind::timeout);
        }
        throw;
    }
    logApiTiming(QStringLiteral("setup_api ") + (action.isEmpty() ? QStringLiteral("post") : action), reply.status);
    // Tested before parsing, so that an empty answer gets its own kind instead of counting as
    // malformed JSON.
    if (reply.body.trimmed().isEmpty()) {
        throw SetupApiException(kSetupSaveFailed, SetupApiErrorKind::emptyResponse);
    }
    std::optional<Json> object = replyJsonObject(reply);
    if (!object) {
        throw SetupApiException(kSetupSaveFailed, SetupApiErrorKind::jsonFormat);
    }
    co_return acceptObject(reply, std::move(*object));
}

QCoro::Task<Json> SetupApi::homeLists() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("home_lists")}};
    co_return co_await _get(std::move(query), kHomeListsLimit);
}

QCoro::Task<SetupPayload> SetupApi::lookup(QString controlNo) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("lookup")}, {QStringLiteral("control_no"), controlNo}};
    const Json reply = co_await _get(std::move(query), kGetLimit);
    // The state is read without readPayload here, so one that cannot be read reaches the caller as
    // the exception of fromJson. The workflow, stage count, piece time, NG and resume operations
    // do the same.
    co_return SetupPayload::fromJson(reply);
}

QCoro::Task<std::vector<Json>> SetupApi::ngOptions() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("ng_options")},
                     {QStringLiteral("type"), QStringLiteral("setup")}};
    const Json reply = co_await _get(std::move(query), kGetLimit);
    jsonRequireListsOrAbsent(reply, {"options"}, "setup NG options");
    co_return jsonObjectList(reply, "options");
}

QCoro::Task<SetupPayload> SetupApi::createWorkflow(QString controlNo, QString mode,
                                                   std::optional<long long> totalStages) const
{
    Json json = actionBody("create_workflow", {{"control_no", toStd(controlNo)}, {"mode", toStd(mode)}});
    // Without a count the member is left out altogether, not sent as null.
    if (totalStages) {
        json["total_stages"] = *totalStages;
    }
    co_return SetupPayload::fromJson(co_await _post(std::move(json)));
}

QCoro::Task<SetupPayload> SetupApi::updateStageCount(QString controlNo, long long totalStages) const
{
    Json json = actionBody("update_stage_count", {{"control_no", toStd(controlNo)}, {"total_stages", totalStages}});
    co_return SetupPayload::fromJson(co_await _post(std::move(json)));
}

QCoro::Task<SetupPayload> SetupApi::startSetup(QString controlNo, QString machineCode, long long pieceSeconds) const
{
    // The same code goes out under both machine names, as it does in startSample.
    Json json = actionBody(
        "start_setup",
        {{"control_no", toStd(controlNo)}, {"machine_no", toStd(machineCode)}, {"machine_code", toStd(machineCode)}});
    if (pieceSeconds > 0) {
        json["piece_seconds"] = pieceSeconds;
    }
    // A refusal has already thrown inside _post, so from here on the server has reported success
    // and only the returned state is in doubt.
    const Json reply = co_await _post(std::move(json));
    std::optional<SetupPayload> payload = readPayload(reply);
    // A start that the server did but could not read back still counts when the run shows.
    if (!payload || (refreshFailed(reply) && !inProgress(payload->activeRun))) {
        throw SetupApiException(kRefreshFailed, SetupApiErrorKind::refreshFailed);
    }
    co_return std::move(*payload);
}

QCoro::Task<SetupPayload> SetupApi::completeSetup(NgGatePass order, long long pieceSeconds) const
{
    // The pass is moved from to get the order number, so it must not be used after this line.
    const QString controlNo = std::move(order).leave(NgOrder::Module::setup);
    // The piece time goes out whatever its value, 0 included, unlike in startSetup.
    Json json = actionBody("complete_setup", {{"control_no", toStd(controlNo)}, {"piece_seconds", pieceSeconds}});
    co_return completedPayload(co_await _post(std::move(json)));
}

QCoro::Task<SetupPayload> SetupApi::updatePieceSeconds(QString controlNo, long long stageNo,
                                                       long long pieceSeconds) const
{
    Json json = actionBody("update_piece_seconds",
                           {{"control_no", toStd(controlNo)}, {"stage_no", stageNo}, {"piece_seconds", pieceSeconds}});
    co_return SetupPayload::fromJson(co_await _post(std::move(json)));
}

QCoro::Task<SetupPayload> SetupApi::startSample(QString controlNo, QString machineCode) const
{
    Json json = actionBody(
        "start_sample",
        {{"control_no", toStd(controlNo)}, {"machine_no", toStd(machineCode)}, {"machine_code", toStd(machineCode)}});
    const Json reply = co_await _post(std::move(json));
    std::optional<SetupPayload> payload = readPayload(reply);
    // A flagged reply is still accepted when its state shows the sample run in progress, because
    // the start is then visible. Flagged and unreadable, or flagged without such a run, it fails.
    if (refreshFailed(reply) && !(payload && inProgress(payload->sampleRun))) {
        // The sample's own key is kept only when the server named it; other flagged replies get
        // the general refresh key.
        const bool namedSample = jsonText(reply, "message_key") == kSampleRefreshFailed;
        throw SetupApiException(namedSample ? kSampleRefreshFailed : kRefreshFailed, SetupApiErrorKind::refreshFailed);
    }
    // Reached when the reply carries no refresh flag but its state cannot be read.
    if (!payload) {
        throw SetupApiException(kSampleRefreshFailed, SetupApiErrorKind::refreshFailed);
    }
    co_return std::move(*payload);
}

QCoro::Task<SetupPayload> SetupApi::completeSample(NgGatePass order) const
{
    const QString controlNo = std::move(order).leave(NgOrder::Module::setup);
    Json json = actionBody("complete_sample", {{"control_no", toStd(controlNo)}});
    co_return completedPayload(co_await _post(std::move(json)));
}

QCoro::Task<SetupPayload> SetupApi::addNg(NgGatePass order, NgQty quantity, NgAddition entry, QString note) const
{
    const QString controlNo = std::move(order).leave(NgOrder::Module::setup);
    // Set before the body, the name and the lost-write record are made, so all three carry the
    // same quantity, whatever the entry held before.
    entry.quantity = quantity.value();
    Json json = ngAddBody(controlNo, entry.optionId, quantity, note, entry.runId);
    // Must be built before the next statement, which moves the entry away.
    const QString name = ngEntryName(entry.optionName, QString::number(entry.quantity));
    // The request is wrapped together with a description of the entry, so that a lost answer can
    // be recorded as this very addition.
    QCoro::Task<Json> request =
        keptIfAnswerLost(NgOrder::setup(controlNo), LostNgWrite::added(std::move(entry), name), _post(std::move(json)));
    co_return SetupPayload::fromJson(co_await std::move(request));
}

QCoro::Task<SetupPayload> SetupApi::voidNg(NgGatePass order, NgRecordRef record, std::optional<QString> reason) const
{
    // The pass is left for the record's own order rather than for the setup module in general,
    // which ties the void to the order the record belongs to.
    const QString controlNo = std::move(order).leave(record.order);
    Json json = ngVoidBody(controlNo, record.id, reason);
    // The void is described from the record itself, so the record must stay whole until this call.
    QCoro::Task<Json> request = keptIfAnswerLost(record.order, record.voided(), _post(std::move(json)));
    co_return SetupPayload::fromJson(co_await std::move(request));
}

QCoro::Task<SetupPayload> SetupApi::resumeFromFault(QString controlNo, QString machineCode, QString requestId,
                                                    long long runId, QString runKind) const
{
    // The machine goes out only as machine_code here, while the starts send it as machine_no too.
    // The run is named by both its id and its kind.
    Json json = actionBody("resume_from_fault",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"machine_code", toStd(machineCode)},
                            {"request_id", toStd(requestId)},
                            {"run_kind", toStd(runKind)}});
    co_return SetupPayload::fromJson(co_await _post(std::move(json)));
}
