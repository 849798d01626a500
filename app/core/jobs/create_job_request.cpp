/*
 * Sends a new job order to the server and turns the answer into a success flag and a text to show.
 * createJob builds the body, posts it under a time limit and reads the reply. Transport failures
 * are not caught here, so callers must handle HttpException as well as an unsuccessful
 * CreateJobReply.
 */
#include "core/jobs/create_job_request.h"

#include "core/l10n/app_text.h"
#include "core/net/api_client.h"

#include <chrono>

namespace {

constexpr std::chrono::seconds kCreateLimit{8};

Json processesJson(const std::variant<QStringList, std::vector<NewJobProcess>>& processes)
{
    // Starts as an array so that an order without steps sends [] and not null. Plain names become
    // strings, NewJobProcess entries become objects.
    Json list = Json::array();
    if (const auto* names = std::get_if<QStringList>(&processes)) {
        for (const QString& name : *names) {
            list.push_back(toStd(name));
        }
        return list;
    }
    for (const NewJobProcess& process : std::get<std::vector<NewJobProcess>>(processes)) {
        Json step = Json::object();
        step["process_name"] = toStd(process.processName);
        step["process_code"] = toStd(process.processCode);
        step["default_vendor"] = toStd(process.defaultVendor);
        list.push_back(std::move(step));
    }
    return list;
}

} // namespace

Json createJobBody(const NewJobOrder& order)
{
    Json body = Json::object();
    body["control_no"] = toStd(order.controlNo);
    body["drawing_no"] = toStd(order.drawingNo);
    body["quantity"] = order.quantity;
    body["processes"] = processesJson(order.processes);
    return body;
}

QString createJobReplyText(const Json& body)
{
    // An empty key counts as none and falls through to `message`, which is taken as sent.
    if (const std::optional<QString> key = jsonTextOpt(body, "message_key"); key && !key->isEmpty()) {
        return appText(*key);
    }
    if (const std::optional<QString> message = jsonTextOpt(body, "message")) {
        return *message;
    }
    return appText("job_create_failed");
}

QCoro::Task<CreateJobReply> createJob(NewJobOrder order, QString cookie)
{
    const ApiClient creation(QStringLiteral("/api/create_job_api.php"), ApiHabits{}, std::move(cookie));
    const HttpReply reply = co_await creation.postJson(createJobBody(order), TimeLimit::whole(kCreateLimit));
    const std::optional<Json> body = replyJsonObject(reply);
    // Only a body that is no object throws; a refusal in a JSON object returns normally with its
    // flag false.
    if (!body) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("creation reply is not a JSON object"));
    }
    co_return CreateJobReply{isApiSuccess(reply, *body, ApiSuccess::SuccessTrue), createJobReplyText(*body)};
}
