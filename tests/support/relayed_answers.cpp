#include "support/relayed_answers.h"

#include <httplib.h>

#include <chrono>
#include <string>

namespace {

// Sends the request on to the server on the port as it came: its method, path, query, headers and
// body. Blocks until answered: the server there serves on threads of its own.
FakeServer::Response relayedAnswer(int port, const FakeServer::Request& request)
{
    httplib::Client client("127.0.0.1", port);
    // The relay is the wire, not a party with limits of its own: on a loaded or stalled machine a
    // slow answer must reach the client as it came (the client's own limits judge it), not be
    // dropped after httplib's default 5 s.
    client.set_connection_timeout(std::chrono::seconds(120));
    client.set_read_timeout(std::chrono::seconds(120));
    client.set_write_timeout(std::chrono::seconds(120));
    // The query is passed on as it was encoded.
    client.set_url_encode(false);
    httplib::Headers headers;
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : request.headers) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
            contentType = value.toStdString();
        } else if (name.compare("content-length", Qt::CaseInsensitive) != 0
                   && name.compare("host", Qt::CaseInsensitive) != 0) {
            headers.emplace(name.toStdString(), value.toStdString());
        }
    }
    std::string target = request.path.toStdString();
    if (!request.rawQuery.isEmpty()) {
        target += '?' + request.rawQuery.toStdString();
    }
    const httplib::Result answer = request.method == "POST"
        ? client.Post(target, headers, request.body.toStdString(), contentType)
        : client.Get(target, headers);
    if (!answer) {
        FakeServer::Response unanswered;
        unanswered.drop = true;
        return unanswered;
    }
    FakeServer::Response relayed;
    relayed.status = answer->status;
    relayed.body = QByteArray::fromStdString(answer->body);
    for (const auto& [name, value] : answer->headers) {
        const QByteArray key = QByteArray::fromStdString(name);
        if (key.compare("content-length", Qt::CaseInsensitive) != 0
            && key.compare("transfer-encoding", Qt::CaseInsensitive) != 0
            && key.compare("connection", Qt::CaseInsensitive) != 0
            && key.compare("keep-alive", Qt::CaseInsensitive) != 0) {
            relayed.headers.append({key, QByteArray::fromStdString(value)});
        }
    }
    return relayed;
}

} // namespace

void relayAnswers(FakeServer& relay, int port, const RelayRules& rules)
{
    relay.on("", QString(), [port, &rules](const FakeServer::Request& request) {
        if (rules.networkDown || (rules.withhold && rules.withhold(request))) {
            FakeServer::Response refused;
            refused.drop = true;
            return refused;
        }
        FakeServer::Response answer = relayedAnswer(port, request);
        answer.drop = answer.drop || (rules.lose && rules.lose(request));
        answer.held = !answer.drop && rules.hold && rules.hold(request);
        return answer;
    });
}
