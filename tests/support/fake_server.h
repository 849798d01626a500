#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

// A scripted HTTP/1.1 server on loopback for client tests. Routes answer as told; every
// request is recorded so that tests can assert its exact shape.
class FakeServer : public QObject {
    Q_OBJECT
public:
    struct MultipartPart {
        QByteArray name;
        QByteArray fileName; // empty for plain fields
        QByteArray contentType;
        QByteArray contentDisposition;
        QByteArray body;
    };

    struct Request {
        QByteArray method;
        QString path;                         // decoded path without query
        QByteArray rawQuery;                  // as sent, still percent-encoded
        QList<QPair<QString, QString>> query; // decoded, in order
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QList<MultipartPart> parts; // for multipart/form-data

        bool hasHeader(const QByteArray& name) const;
        QByteArray header(const QByteArray& name) const;
        QString queryValue(const QString& key) const;
        bool hasQuery(const QString& key) const;
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;               // wait before answering
        int trickleMs = 0;             // send the body one byte every trickleMs
        bool drop = false;             // reset the connection without answering (after reading the request)
        bool hangUp = false;           // close the connection in order without answering (after reading the request)
        bool dropAfterHeaders = false; // send headers and half the body, then close
        bool held = false;             // kept back until the test releases it (releaseHeld)

        static Response json(const QByteArray& body, int status = 200);
        static Response text(const QByteArray& body, int status = 200);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    // Base URL such as http://127.0.0.1:PORT
    QUrl baseUrl() const;
    quint16 port() const;

    // Routes by method and path ("" method matches any, an empty path any path). Later routes win over
    // earlier ones.
    void on(const QByteArray& method, const QString& path, Handler handler);
    void on(const QByteArray& method, const QString& path, const Response& response);
    // Answers in turn; the last one repeats.
    void onSequence(const QByteArray& method, const QString& path, QList<Response> responses);

    const QList<Request>& requests() const { return _requests; }
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests() { _requests.clear(); }

    // Drops every route: later requests are answered "not found". A scene tearing down calls it
    // first, since its routes may read members that are already gone.
    void forgetRoutes() { _routes.clear(); }

    // Stops listening; connections are refused from then on.
    void close();

    // The answers kept back, in the order their requests came; releasing sends them as they were.
    int heldCount() const { return int(_held.size()); }
    void releaseHeld();

    // TOVRA_TEST_STALL_MS=N (read at each request, 0 when unset): right after taking a request
    // whose answer is delayed or trickled, the thread the server runs on (the test's) sleeps N ms,
    // as a loaded machine stops a process at any moment. A test that reads a state true only
    // inside the delay then finds the answer already there; one that holds the answer does not.
    static int stallMs();

private:
    struct Connection;
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };

    void _onNewConnection();
    void _onReadyRead(Connection* connection);
    void _dispatch(Connection* connection, Request request);
    void _send(Connection* connection, const Response& response);

    QTcpServer _server;
    quint16 _listeningPort = 0;
    QList<Route> _routes;
    QList<Request> _requests;
    std::vector<std::unique_ptr<Connection>> _connections;
    QList<QPair<Connection*, Response>> _held;
};

// Points the client at the server for the lifetime of this object.
class ScopedServerUrl {
public:
    explicit ScopedServerUrl(const QUrl& url);
    ~ScopedServerUrl();

private:
    QUrl _previous;
};
