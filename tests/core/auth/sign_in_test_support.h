#pragma once

#include "support/await.h"
#include "support/fake_server.h"

#include <QString>
#include <QCoroTask>

// A JSON reply that opens a session.
inline FakeServer::Response replyWithCookie(const QByteArray& body, const QByteArray& cookie, int status = 200)
{
    FakeServer::Response response = FakeServer::Response::json(body, status);
    response.headers.append({QByteArrayLiteral("Set-Cookie"), cookie});
    return response;
}

// The message key of the refusal the task fails with; empty when it did not fail that way.
template <typename RefusalException, typename T>
QString refusalKey(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const RefusalException& refusal) {
        return refusal.messageKey;
    }
    return {};
}
