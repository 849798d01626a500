/*
 * Speaks enough HTTP/1.1 for client tests: bytes gather in a buffer per connection until a whole
 * request is there, which is then parsed, recorded and matched to a route. The route's Response
 * decides how the answer leaves: at once, late, byte by byte, held back or cut off. A connection
 * takes one request, and its answer announces that it closes. Sockets and timers run on the event
 * loop of the server's thread, so a test must keep that loop turning to get answers.
 */
#include "support/fake_server.h"

#include "core/exception/order_ng_ledger.h"
#include "core/net/server_config.h"

#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <utility>

// Entries stay in _connections until the server is destroyed, so the raw pointers kept by lambdas,
// delay timers and _held remain valid. The socket may go earlier, which QPointer turns into null.
struct FakeServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // Set by _dispatch() and never cleared: whatever arrives after the first request stays
    // unparsed in the buffer.
    bool answering = false;
};

namespace {

QString decodeComponent(const QByteArray& raw)
{
    QByteArray plus = raw;
    // Must come before the percent-decoding, or an encoded plus would turn into a space: "a+b%2Bc"
    // gives "a b+c".
    plus.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(plus));
}

QByteArray headerParam(const QByteArray& header, const QByteArray& param)
{
    // name="value" with backslash escapes, or name=value
    const QByteArray needle = param + '=';
    qsizetype at = 0;
    while ((at = header.indexOf(needle, at)) >= 0) {
        // A hit counts only at the start or after a space or semicolon, so looking for "name" does
        // not stop inside filename="x".
        if (at == 0 || header[at - 1] == ' ' || header[at - 1] == ';') {
            break;
        }
        at += needle.size();
    }
    if (at < 0) {
        return {};
    }
    qsizetype i = at + needle.size();
    QByteArray value;
    if (i < header.size() && header[i] == '"') {
        ++i;
        while (i < header.size() && header[i] != '"') {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the value.
            if (header[i] == '\\' && i + 1 < header.size()) {
                ++i;
            }
            value += header[i++];
        }
    } else {
        while (i < header.size() && header[i] != ';') {
            value += header[i++];
        }
    }
    return value.trimmed();
}

QList<FakeServer::MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QList<FakeServer::MultipartPart> parts;
    const QByteArray boundary = headerParam(contentType, "boundary");
    if (boundary.isEmpty()) {
        return parts;
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by two dashes closes the whole body.
        if (body.mid(pos, 2) == "--") {
            break;
        }
        pos += 2; // CRLF
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, not to the part, so a part's
        // own trailing line breaks survive. If either end is missing, parsing stops and the parts
        // found so far are returned.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headerEnd < 0 || next < 0) {
            break;
        }
        FakeServer::MultipartPart part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0) {
                continue;
            }
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.contentDisposition = value;
                part.name = headerParam(value, "name");
                part.fileName = headerParam(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The 4 skips the blank line after the part's headers: with headerEnd 50 and next 60, the
        // body is the 6 bytes from 54.
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Steps over the line break, so that pos stands on the delimiter as the loop expects.
        pos = next + 2;
    }
    return parts;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

namespace {

// The first value under the name; header names compare without regard to case.
template <typename Name, typename Value>
const Value* findFirst(const QList<QPair<Name, Value>>& pairs, const Name& name, Qt::CaseSensitivity cs)
{
    for (const auto& [key, value] : pairs) {
        if (key.compare(name, cs) == 0) {
            // Points into the caller's list, so it is good only as long as that list is alive and
            // unchanged.
            return &value;
        }
    }
    return nullptr;
}

} // namespace

bool FakeServer::Request::hasHeader(const QByteArray& name) const
{
    return findFirst(headers, name, Qt::CaseInsensitive) != nullptr;
}

QByteArray FakeServer::Request::header(const QByteArray& name) const
{
    const QByteArray* value = findFirst(headers, name, Qt::CaseInsensitive);
    // A missing header and an empty one look the same here; hasHeader() tells them apart.
    return value ? *value : QByteArray();
}

QString FakeServer::Request::queryValue(const QString& key) const
{
    const QString* value = findFirst(query, key, Qt::CaseSensitive);
    return value ? *value : QString();
}

bool FakeServer::Request::hasQuery(const QString& key) const
{
    return findFirst(query, key, Qt::CaseSensitive) != nullptr;
}

FakeServer::Response FakeServer::Response::json(const QByteArray& body, int status)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return response;
}

FakeServer::Response FakeServer::Response::text(const QByteArray& body, int status)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return response;
}

FakeServer::FakeServer(QObject* parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &FakeServer::_onNewConnection);
    // Port 0 lets the system pick a free port, so test processes running side by side do not
    // collide.
    if (!_server.listen(QHostAddress::LocalHost, 0)) {
        qFatal("fake server cannot listen");
    }
    // Kept in a member so that baseUrl() and port() still give the address after close().
    _listeningPort = _server.serverPort();
    // An earlier test's server may have had this address: what the station kept of its orders is
    // none of this one's.
    OrderNgLedger::instance().forgetServerForTests(baseUrl().toString());
}

FakeServer::~FakeServer()
{
    for (auto& connection : _connections) {
        if (connection->socket) {
            // Unhooked first, so that aborting cannot call back into a server being destroyed.
            // Deleting the socket also deletes a trickle timer, its child.
            connection->socket->disconnect(this);
            connection->socket->abort();
            delete connection->socket.data();
        }
    }
}

QUrl FakeServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_listeningPort));
}

quint16 FakeServer::port() const
{
    return _listeningPort;
}

void FakeServer::on(const QByteArray& method, const QString& path, Handler handler)
{
    // _dispatch() takes the first match, so putting new routes in front lets them override earlier
    // ones.
    _routes.prepend(Route{method, path, std::move(handler)});
}

void FakeServer::on(const QByteArray& method, const QString& path, const Response& response)
{
    on(method, path, [response](const Request&) { return response; });
}

void FakeServer::onSequence(const QByteArray& method, const QString& path, QList<Response> responses)
{
    // Shared, so that every copy of the handler draws from the same queue. With answers A and B,
    // the requests get A, B, B and so on; an empty list gives a 500.
    auto remaining = std::make_shared<QList<Response>>(std::move(responses));
    on(method, path, [remaining](const Request&) {
        if (remaining->size() > 1) {
            return remaining->takeFirst();
        }
        return remaining->isEmpty() ? Response::text("no response scripted", 500) : remaining->first();
    });
}

QList<FakeServer::Request> FakeServer::requestsTo(const QString& path) const
{
    QList<Request> out;
    for (const Request& request : _requests) {
        if (request.path == path) {
            out.append(request);
        }
    }
    return out;
}

void FakeServer::close()
{
    // Only the listening ends; connections already accepted can still be answered.
    _server.close();
}

void FakeServer::_onNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection* raw = connection.get();
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { _onReadyRead(raw); });
        _connections.push_back(std::move(connection));
    }
}

void FakeServer::_onReadyRead(Connection* connection)
{
    if (!connection->socket) {
        return;
    }
    connection->buffer += connection->socket->readAll();
    while (!connection->answering) {
        const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
        // A request may arrive in pieces. Nothing is consumed until it is complete, so the next
        // readyRead parses again from the start of the buffer.
        if (headerEnd < 0) {
            return;
        }
        const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        // The target is split at the question mark before decoding, so an encoded one (%3F) stays
        // part of the path.
        request.path =
            QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        if (!request.rawQuery.isEmpty()) {
            for (const QByteArray& pair : request.rawQuery.split('&')) {
                const qsizetype eq = pair.indexOf('=');
                // A key without an equals sign is kept with an empty value, so hasQuery() still
                // finds it.
                request.query.append({decodeComponent(eq < 0 ? pair : pair.left(eq)),
                                      eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1))});
            }
        }
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                contentLength = value.toLongLong();
            }
        }
        // With headerEnd at 100 and a Content-Length of 20, 124 bytes are needed: headers, the 4
        // of the blank line, and the body. Without that header the body counts as empty.
        if (connection->buffer.size() < headerEnd + 4 + contentLength) {
            return;
        }
        request.body = connection->buffer.mid(headerEnd + 4, contentLength);
        connection->buffer.remove(0, headerEnd + 4 + contentLength);
        if (request.header("content-type").startsWith("multipart/form-data")) {
            request.parts = parseMultipart(request.header("content-type"), request.body);
        }
        _dispatch(connection, std::move(request));
    }
}

void FakeServer::_dispatch(Connection* connection, Request request)
{
    // Recorded before routing, so requests that no route matches show up too, and a handler
    // already finds its own request in the list.
    _requests.append(request);
    Response response = Response::text("not found", 404);
    for (const Route& route : _routes) {
        if ((route.method.isEmpty() || route.method == request.method)
            && (route.path.isEmpty() || route.path == request.path)) {
            response = route.handler(request);
            break;
        }
    }
    // Ends the loop in _onReadyRead(), even when the answer itself is sent later.
    connection->answering = true;
    // Checked first, so the delay of a held answer is not waited for, neither now nor on release.
    if (response.held) {
        _held.append({connection, response});
    } else if (response.delayMs > 0) {
        // unscaled: the delay a test asked the server for, as an answer would take
        QTimer::singleShot(response.delayMs, this, [this, connection, response] { _send(connection, response); });
    } else {
        _send(connection, response);
    }
    // The sleep comes after the timer has started: with a delay of 50 ms and a stall of 200, the
    // answer is due as soon as the event loop runs again.
    if ((response.delayMs > 0 || response.trickleMs > 0) && !response.held) {
        if (const int stall = stallMs(); stall > 0) {
            QThread::msleep(static_cast<unsigned long>(stall));
        }
    }
}

int FakeServer::stallMs()
{
    bool ok = false;
    const int stall = qEnvironmentVariableIntValue("TOVRA_TEST_STALL_MS", &ok);
    return ok && stall > 0 ? stall : 0;
}

void FakeServer::releaseHeld()
{
    // The list is emptied before sending, so each answer goes out once and one held in the
    // meantime waits for the next release.
    const QList<QPair<Connection*, Response>> held = std::exchange(_held, {});
    for (const auto& [connection, response] : held) {
        _send(connection, response);
    }
}

void FakeServer::_send(Connection* connection, const Response& response)
{
    QPointer<QTcpSocket> socket = connection->socket;
    if (!socket) {
        return;
    }
    if (response.drop) {
        // abort() closes at once and discards unsent data, while disconnectFromHost() below closes
        // in order once pending data is written.
        socket->abort();
        return;
    }
    if (response.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (response.dropAfterHeaders) {
        // The headers have announced the full length, so the client can tell that the body was
        // cut: of 101 bytes it gets 50.
        socket->write(response.body.left(response.body.size() / 2));
        // Hands the bytes to the system now, because the later abort() would throw away what is
        // still buffered.
        socket->flush();
        // unscaled: the drop's own moment, after the half body has left
        QTimer::singleShot(20, socket, [socket] {
            if (socket) {
                socket->abort();
            }
        });
        return;
    }
    if (response.trickleMs > 0) {
        auto sent = std::make_shared<qsizetype>(0);
        auto* timer = new QTimer(socket);
        // A copy, since the response may be gone by the time the timer fires.
        const QByteArray body = response.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            // Tested before writing, so the close takes a tick of its own: 3 bytes at 10 ms leave
            // at about 10, 20 and 30, and the connection closes at 40. An empty body closes on the
            // first tick.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(*sent, 1));
            ++*sent;
        });
        timer->start(response.trickleMs);
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}

ScopedServerUrl::ScopedServerUrl(const QUrl& url)
    : _previous(ServerConfig::baseUrl())
{
    // The previous address was saved in the initializer, before this replaces it, so nested scopes
    // unwind correctly when destroyed in reverse order.
    ServerConfig::setBaseUrl(url.toString());
}

ScopedServerUrl::~ScopedServerUrl()
{
    ServerConfig::setBaseUrl(_previous.toString());
}
