#include "core/net/http_client.h"

#include "core/base/diagnostic_line.h"
#include "core/net/expired_time_limit.h"
#include "core/net/requests_in_flight.h"
#include "core/net/time_limit_cut.h"

#include <QElapsedTimer>

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QCoroNetworkReply>

#include <atomic>
#include <memory>
#include <utility>

namespace {

std::chrono::milliseconds& lastExpiredTimeLimit()
{
    static std::chrono::milliseconds limit{0};
    return limit;
}

// Refuses to keep or hand out cookies: the session cookie travels only as a header we set.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A request body that can be read once and never rewound. Qt's HTTP channel re-sends a request
// whose connection closed before the first reply byte, and rewinds its body to do so; when the
// body cannot be rewound the request ends with ContentReSendError instead.
class SendOnceBody : public QIODevice {
public:
    explicit SendOnceBody(QIODevice* body)
        : _body(body)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + _body->bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = _body->read(data, maxSize);
        return read == 0 && _body->atEnd() ? -1 : read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* _body;
};

// Sends every request body once: a write that reached a server which then dropped the
// connection may have been acted on, so it is reported as a connection failure, never repeated.
// A 307 or 308 answer, which asks for the body again, comes back as the reply.
class SendOnceAccessManager : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* body) override
    {
        if (!body) {
            return QNetworkAccessManager::createRequest(op, request, body);
        }
        QNetworkRequest once(request);
        // Without a length Qt would buffer the body, and a buffered body can be rewound.
        once.setHeader(QNetworkRequest::ContentLengthHeader, body->size() - body->pos());
        once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* sendOnce = new SendOnceBody(body);
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, once, sendOnce);
        sendOnce->setParent(reply);
        return reply;
    }
};

QNetworkAccessManager& manager()
{
    thread_local std::unique_ptr<QNetworkAccessManager> nam = [] {
        std::unique_ptr<QNetworkAccessManager> m = std::make_unique<SendOnceAccessManager>();
        m->setCookieJar(new NoCookieJar(m.get()));
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        m->setAutoDeleteReplies(false);
        return m;
    }();
    return *nam;
}

QNetworkRequest makeRequest(const QUrl& url, const HttpHeaders& headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return request;
}

std::atomic<int> gRequestsInFlight{0};

struct InFlight {
    InFlight() { ++gRequestsInFlight; }
    ~InFlight() { --gRequestsInFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

const char* verbOf(const QNetworkReply& reply)
{
    return reply.operation() == QNetworkAccessManager::GetOperation ? "GET" : "POST";
}

// The network area's line for one exchange, written however it ends: the verb and the path
// only, never the query, the headers or the body, which may carry secrets.
class ExchangeLine {
public:
    explicit ExchangeLine(const QNetworkReply& reply)
        : _verb(verbOf(reply))
        , _path(reply.url().path())
    {
        _timer.start();
    }
    ~ExchangeLine() { qCDebug(lcNetwork).noquote() << _verb << _path << _outcome << _timer.elapsed() << "ms"; }
    ExchangeLine(const ExchangeLine&) = delete;
    ExchangeLine& operator=(const ExchangeLine&) = delete;

    void answered(int status, qsizetype bytes) { _outcome = QStringLiteral("%1, %2 bytes,").arg(status).arg(bytes); }

private:
    const char* _verb;
    QString _path;
    QString _outcome = QStringLiteral("failed after");
    QElapsedTimer _timer;
};

QCoro::Task<HttpReply> await(QNetworkReply* raw, TimeLimit limit)
{
    const InFlight inFlight;
    ExchangeLine line(*raw);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    auto timedOut = std::make_shared<bool>(false);
    std::unique_ptr<QTimer> deadline;
    if (limit.kind != TimeLimit::Kind::None) {
        deadline = std::make_unique<QTimer>();
        deadline->setSingleShot(true);
        // A coarse timer may fire 5 % early.
        deadline->setTimerType(Qt::PreciseTimer);
        QPointer<QNetworkReply> guarded(raw);
        QObject::connect(deadline.get(), &QTimer::timeout, raw, [guarded, timedOut, timer = deadline.get()] {
            if (guarded && guarded->isRunning()) {
                *timedOut = true;
                lastExpiredTimeLimit() = std::chrono::milliseconds(timer->interval());
                guarded->abort();
            }
        });
        deadline->start(limitAfterCuts(verbOf(*raw), raw->url().path(), limit.duration));
    }

    if (reply->isRunning()) {
        co_await reply.get();
    }
    if (deadline) {
        deadline->stop();
    }

    if (*timedOut) {
        throw HttpException(HttpException::Kind::Timeout, QStringLiteral("request timed out"));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw HttpException(HttpException::Kind::Connection, reply->errorString());
    }
    const QNetworkReply::NetworkError error = reply->error();
    // A reply cut off after its headers is a broken body, not a server answer.
    if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::OperationCanceledError
        || error == QNetworkReply::NetworkSessionFailedError || error == QNetworkReply::UnknownNetworkError) {
        throw HttpException(HttpException::Kind::BadBody, reply->errorString());
    }

    HttpReply result;
    result.status = status.toInt();
    for (const auto& pair : reply->rawHeaderPairs()) {
        result.headers.append(pair);
    }
    result.body = reply->readAll();
    // Qt takes a connection closed early as the end of the body; a short body is a broken one.
    bool hasLength = false;
    const qlonglong declared = result.header("content-length").toLongLong(&hasLength);
    const QByteArray encoding = result.header("content-encoding").trimmed().toLower();
    if (hasLength && (encoding.isEmpty() || encoding == "identity") && result.body.size() < declared) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("reply body cut off"));
    }
    line.answered(result.status, result.body.size());
    co_return result;
}

} // namespace

QByteArray HttpReply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

HttpException::HttpException(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString())
    , _kind(kind)
    , _detail(detail)
{
}

int requestsInFlight()
{
    return gRequestsInFlight;
}

void closeIdleConnections()
{
    // Clearing the cache also ends the client's connection thread, and with it a reply under way.
    if (gRequestsInFlight == 0) {
        manager().clearConnectionCache();
    }
}

std::chrono::milliseconds takeExpiredTimeLimit()
{
    return std::exchange(lastExpiredTimeLimit(), std::chrono::milliseconds{0});
}

QCoro::Task<HttpReply> Http::get(QUrl url, HttpHeaders headers, TimeLimit limit)
{
    QNetworkReply* reply = manager().get(makeRequest(url, headers));
    co_return co_await await(reply, limit);
}

QCoro::Task<HttpReply> Http::post(QUrl url, HttpHeaders headers, QByteArray body, TimeLimit limit)
{
    QNetworkReply* reply = manager().post(makeRequest(url, headers), body);
    co_return co_await await(reply, limit);
}

QByteArray multipartQuotedFileName(const QString& fileName)
{
    QByteArray out = "\"";
    for (const QChar c : fileName) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += '\\';
            out += char(c.unicode());
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += '_';
        } else {
            out += QString(c).toUtf8();
        }
    }
    out += '"';
    return out;
}

QCoro::Task<HttpReply> Http::postMultipart(QUrl url, HttpHeaders headers, QList<QPair<QByteArray, QString>> fields,
                                           MultipartFile file, TimeLimit limit)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=") + multipartQuotedFileName(QString::fromUtf8(name)));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=") + multipartQuotedFileName(QString::fromUtf8(file.fieldName))
                           + "; filename=" + multipartQuotedFileName(file.fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader,
                       file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType);
    filePart.setBody(file.data);
    multipart->append(filePart);

    QNetworkReply* reply = manager().post(makeRequest(url, headers), multipart);
    multipart->setParent(reply);
    co_return co_await await(reply, limit);
}
