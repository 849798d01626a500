/*
 * Sends both field-work requests through _post(), which adds the language, checks the reply in
 * stages and returns its JSON object. A refusal by the server becomes a FieldWorkApiException with
 * the key read from the reply; a reply that is empty or no object becomes one with the connection
 * key. The Failures argument only decides what a time-out or a body that is no JSON turns into.
 */
#include "core/field_work/field_work_api.h"

#include "core/net/action_body.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kConnectionFailed = TransportFailureKey::nasConnectionFailed;

} // namespace

FieldWorkApiException::FieldWorkApiException(QString messageKey)
    : ApiError(std::move(messageKey), "field work request failed")
{
}

FieldWorkApi::FieldWorkApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/field_work_api.php"), ApiHabits{.cookie = HeaderHabit::Always}, std::move(cookie),
                std::move(language))
{
}

QCoro::Task<Json> FieldWorkApi::_post(Json body, Failures transportAndDecoding) const
{
    const bool mapFailures = transportAndDecoding == Failures::asConnectionFailed;
    body["lang"] = toStd(language());
    HttpReply reply;
    try {
        reply = co_await postJson(std::move(body), TimeLimit::whole(kLimit));
    } catch (const HttpException& error) {
        if (mapFailures && error.kind() == HttpException::Kind::Timeout) {
            throw unanswered(FieldWorkApiException(kConnectionFailed));
        }
        // Other transport errors pass unchanged in both modes; of these, only a time-out is
        // mapped.
        throw;
    }
    // Emptiness is tested before parsing, so machine_status too gets the connection key here
    // rather than BadBody.
    if (reply.body.trimmed().isEmpty()) {
        throw unanswered(FieldWorkApiException(kConnectionFailed));
    }
    std::optional<Json> json = replyJson(reply);
    if (!json) {
        if (mapFailures) {
            throw unanswered(FieldWorkApiException(kConnectionFailed));
        }
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("field work reply is not JSON"));
    }
    if (!json->is_object()) {
        throw unanswered(FieldWorkApiException(kConnectionFailed));
    }
    if (!isApiSuccess(reply, *json, ApiSuccess::OkOrSuccessTrue)) {
        throw FieldWorkApiException(readApiError(*json, kConnectionFailed, {.emptyKeyCounts = true}).text);
    }
    co_return std::move(*json);
}

QCoro::Task<FieldWorkMachineStatus> FieldWorkApi::machineStatus(QString machineCode) const
{
    Json body = actionBody("machine_status", {{"machine_code", toStd(machineCode)}});
    const Json reply = co_await _post(std::move(body), Failures::passOn);
    // The code asked for goes along as the fallback for what the reply leaves out.
    co_return FieldWorkMachineStatus::fromJson(reply, machineCode);
}

QCoro::Task<FieldWorkResolve> FieldWorkApi::resolve(QString controlNo, QString machineCode) const
{
    Json body = actionBody("resolve", {{"machine_code", toStd(machineCode)}, {"control_no", toStd(controlNo)}});
    co_return FieldWorkResolve::fromJson(co_await _post(std::move(body), Failures::asConnectionFailed));
}
