#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct ParsedReplyBody; // core/net/reply_json.h

// How long a request may take. Qt's own transfer timeout only measures idleness, so a trickling
// reply would never end; this is a deadline for the whole exchange: sending, the reply's head and
// its body. There is no limit that stops at the head: a body that trickles after a quick head
// would hold the screen that waits for it without end.
struct TimeLimit {
    enum class Kind { WholeRequest, None };
    Kind kind = Kind::None;
    std::chrono::milliseconds duration{0};

    static TimeLimit whole(std::chrono::milliseconds d) { return {Kind::WholeRequest, d}; }
    static TimeLimit none() { return {Kind::None, std::chrono::milliseconds{0}}; }
};

// Every reply that carried an HTTP status, 4xx and 5xx included.
struct HttpReply {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    // A large JSON body, already parsed off the UI thread by the client base; read it through
    // replyJson().
    std::shared_ptr<ParsedReplyBody> parsed;

    // First value of a header, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

class HttpException : public std::runtime_error {
public:
    enum class Kind { Timeout, Connection, BadBody };
    HttpException(Kind kind, const QString& detail);
    Kind kind() const { return _kind; }
    QString detail() const { return _detail; }

private:
    Kind _kind;
    QString _detail;
};

struct MultipartFile {
    QByteArray fieldName;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// The one HTTP layer of the client. Sends exactly the headers given: there is no cookie
// jar, and set-cookie is only read from the reply. TLS errors are never ignored. A request with
// a body is sent once: a connection lost before the reply is a Connection failure, not a
// reason to send it again (Qt repeats bodiless requests such as GET).
class Http {
public:
    static QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers, TimeLimit limit);
    static QCoro::Task<HttpReply> post(QUrl url, HttpHeaders headers, QByteArray body, TimeLimit limit);
    // Multipart/form-data with text fields (in order) and one file part.
    static QCoro::Task<HttpReply> postMultipart(QUrl url, HttpHeaders headers, QList<QPair<QByteArray, QString>> fields,
                                                MultipartFile file, TimeLimit limit);
};

// Quotes a file name for a Content-Disposition header; quotes, backslashes and line breaks
// cannot break out of the header.
QByteArray multipartQuotedFileName(const QString& fileName);
