/*
 * Sends the reads and writes of the NG screens to one PHP endpoint. Each request method builds its
 * argument object with withAction and hands it to _send, which adds the language, sends a GET or a
 * JSON POST, and turns the reply into a body or an exception. The two writes on NG records first
 * give up the gate's pass for the order and wrap the request in keptIfAnswerLost; the option
 * writes do neither.
 */
#include "core/exception/exception_api.h"

#include "core/exception/ng_write_lost_answer.h"

ExceptionApiException::ExceptionApiException(QString messageKey)
    : ApiError(std::move(messageKey), "NG request refused")
{
}

ExceptionApi::ExceptionApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/exception_api.php"),
                ApiHabits{.cookie = HeaderHabit::Always, .contentType = HeaderHabit::WhenNotEmpty}, std::move(cookie),
                std::move(language))
{
}

namespace {

Json withAction(const char* action, Json arguments = Json::object())
{
    Json map{{"action", action}};
    // Arguments are merged after `action` is set, so one that is itself named `action` would
    // replace it.
    for (auto& [key, value] : arguments.items()) {
        map[key] = std::move(value);
    }
    return map;
}

} // namespace

QCoro::Task<Json> ExceptionApi::_send(Method method, Json arguments) const
{
    arguments["lang"] = toStd(language());
    const TimeLimit limit = TimeLimit::whole(kTimeLimit);
    QueryItems query;
    if (method == Method::get) {
        // A GET carries its arguments in the query, so each value is turned into text; a POST
        // sends the object as it is.
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            query.append({QString::fromStdString(it.key()), jsonText(it.value())});
        }
    }
    // The request is started outside the co_await: GCC 12 destroys a by-value argument of a
    // call inside a co_await expression twice.
    QCoro::Task<HttpReply> request =
        method == Method::get ? getJson(std::move(query), limit) : postJson(std::move(arguments), limit);
    const HttpReply reply = co_await std::move(request);
    std::optional<Json> body = replyJson(reply);
    // A body that is not JSON at all is a broken reply, not a refusal.
    if (!body) {
        // HttpException keeps this apart from a refusal: awaitNgCall then reports the outcome as
        // unknown, because a write may have been applied although its answer is unreadable.
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("NG reply is not JSON"));
    }
    co_return acceptApiBody<ExceptionApiException>(reply, std::move(body), ApiSuccess::SuccessTrue,
                                                   QStringLiteral("system_connection_failed"),
                                                   ApiErrorKeyRule{.emptyKeyCounts = true});
}

QCoro::Task<Json> ExceptionApi::summary() const
{
    return _send(Method::get, withAction("summary"));
}

QCoro::Task<Json> ExceptionApi::list(Json filters) const
{
    return _send(Method::get, withAction("list", std::move(filters)));
}

QCoro::Task<Json> ExceptionApi::detail(QString ngType, long long id) const
{
    return _send(Method::get, withAction("detail", Json{{"ng_type", toStd(ngType)}, {"id", id}}));
}

QCoro::Task<Json> ExceptionApi::updateQuantity(NgGatePass pass, NgRecordRef record, NgQty quantity, QString note) const
{
    // The pass is given up against the record's own order before _send is called. QCoro tasks
    // start running when called, so this order matters: an exception thrown here means that no
    // request has started.
    std::move(pass).leave(record.order);
    // The same count goes into the request and into the correction kept for a lost answer, so a
    // later read is compared with what was really sent. With a count of 3, both hold 3.
    QCoro::Task<Json> request = keptIfAnswerLost(record.order, record.corrected(quantity.value()),
                                                 _send(Method::post,
                                                       withAction("update_quantity",
                                                                  Json{{"ng_type", toStd(record.order.ngType())},
                                                                       {"id", record.id},
                                                                       {"quantity", quantity.value()},
                                                                       {"note", toStd(note)}})));
    co_return co_await std::move(request);
}

QCoro::Task<Json> ExceptionApi::voidNg(NgGatePass pass, NgRecordRef record) const
{
    std::move(pass).leave(record.order);
    // A void sends no quantity; record.voided() is what gets entered for the order if the answer
    // is lost.
    QCoro::Task<Json> request = keptIfAnswerLost(
        record.order, record.voided(),
        _send(Method::post, withAction("void_ng", Json{{"ng_type", toStd(record.order.ngType())}, {"id", record.id}})));
    co_return co_await std::move(request);
}

QCoro::Task<Json> ExceptionApi::options(QString type) const
{
    return _send(Method::get, withAction("options", Json{{"type", toStd(type)}}));
}

QCoro::Task<void> ExceptionApi::setOptionActive(long long id, bool isActive) const
{
    QCoro::Task<Json> request =
        _send(Method::post, withAction("set_option_active", Json{{"id", id}, {"is_active", isActive}}));
    // The reply's content is dropped, but the await still matters: a refusal or transport failure
    // is rethrown here, so a normal return means the change was accepted.
    co_await std::move(request);
}

QCoro::Task<void> ExceptionApi::addOption(QString type, QString nameZh, QString nameId, QString nameVi) const
{
    QCoro::Task<Json> request = _send(Method::post,
                                      withAction("add_option",
                                                 Json{{"type", toStd(type)},
                                                      {"name_zh", toStd(nameZh)},
                                                      {"name_id", toStd(nameId)},
                                                      {"name_vi", toStd(nameVi)}}));
    // Awaited for its failures alone, as in setOptionActive.
    co_await std::move(request);
}
