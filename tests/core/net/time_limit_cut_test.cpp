#include "core/net/expired_time_limit.h"
#include "core/net/http_client.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;

// A test's cut shortens the limit of the request it names and of no other: a request on another
// route, with another method or under another limit of its client keeps its own limit whole.
class TimeLimitCutTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheNamedRequestIsCut_data()
    {
        QTest::addColumn<QByteArray>("cutMethod");
        QTest::addColumn<QString>("cutPath");
        QTest::addColumn<int>("cutLimitMs"); // 0: any limit
        QTest::addColumn<bool>("cutEnded");  // the test's scope ended before the request
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("cut");
        QTest::newRow("its route") << QByteArray("POST") << "/a" << 0 << false << QByteArray("POST") << "/a" << 8000
                                   << true;
        QTest::newRow("its route and limit")
            << QByteArray("POST") << "/a" << 8000 << false << QByteArray("POST") << "/a" << 8000 << true;
        QTest::newRow("any method") << QByteArray() << "/a" << 0 << false << QByteArray("GET") << "/a" << 8000 << true;
        QTest::newRow("another method") << QByteArray("POST") << "/a" << 0 << false << QByteArray("GET") << "/a" << 8000
                                        << false;
        QTest::newRow("another path") << QByteArray("GET") << "/a" << 0 << false << QByteArray("GET") << "/a/b" << 8000
                                      << false;
        QTest::newRow("another limit on its route")
            << QByteArray("POST") << "/a" << 60000 << false << QByteArray("POST") << "/a" << 8000 << false;
        QTest::newRow("after its scope") << QByteArray("POST") << "/a" << 0 << true << QByteArray("POST") << "/a"
                                         << 8000 << false;
    }
    void onlyTheNamedRequestIsCut()
    {
        QFETCH(QByteArray, cutMethod);
        QFETCH(QString, cutPath);
        QFETCH(int, cutLimitMs);
        QFETCH(bool, cutEnded);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, limitMs);
        QFETCH(bool, cut);
        const std::chrono::milliseconds limit(limitMs);
        FakeServer server;
        // Held until well past the cut limit (200 ms) and released long before the whole one: a
        // request the cut reaches can only run out, however slow the machine.
        FakeServer::Response late = FakeServer::Response::json("{}");
        late.held = true;
        server.on("", path, late);
        std::optional<ScopedTimeLimitCut> divisor;
        divisor.emplace(cutMethod, cutPath, std::chrono::milliseconds(cutLimitMs));
        if (cutEnded) {
            divisor.reset();
        }
        const QUrl url = server.baseUrl().resolved(QUrl(path));
        takeExpiredTimeLimit();
        std::optional<HttpException::Kind> failure;
        QCoro::Task<HttpReply> request = method == "GET" ? Http::get(url, {}, TimeLimit::whole(limit))
                                                         : Http::post(url, {}, "{}", TimeLimit::whole(limit));
        QTest::qWait(600); // past the cut limit
        // Released only once the request is there, unless the cut ended it on its way.
        QTRY_VERIFY(server.heldCount() == 1 || request.isReady());
        server.releaseHeld();
        try {
            awaitTask(std::move(request));
        } catch (const HttpException& error) {
            failure = error.kind();
        }
        QCOMPARE(failure.has_value(), cut);
        if (cut) {
            QCOMPARE(int(*failure), int(HttpException::Kind::Timeout));
        }
        QCOMPARE(takeExpiredTimeLimit(), cut ? limit / ScopedTimeLimitCut::kDivisor : 0ms);
    }
};

TOVRA_TEST(TimeLimitCutTest)
#include "time_limit_cut_test.moc"
