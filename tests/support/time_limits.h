#pragma once

#include "core/net/expired_time_limit.h"
#include "core/net/http_client.h"
#include "core/net/time_limit_cut.h"
#include "support/fake_server.h"
#include "support/scaled_waits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Pins a request's own time limit in a short run: the limit of the requests the test means to
// run out is divided while the object lives, every other request keeps its client's own, a
// silent server lets it run out, and the limit that ran out must be the request's own: never
// before its divided time, and no other limit (a raised one ends later, but on a busy machine so
// may the right one). A table test whose rows do not all run out holds it in a std::optional made
// in those rows only.
class ScopedTimeLimitCut {
public:
    static constexpr int kDivisor = 40;

    // Every request by `method` ("" any) to `path`.
    ScopedTimeLimitCut(QByteArray method, QString path, int divisor = kDivisor)
        : ScopedTimeLimitCut(std::move(method), std::move(path), std::chrono::milliseconds{0}, divisor)
    {
    }
    // Only those its client sends under `ownLimit`, where the route also carries requests the
    // test expects to succeed.
    ScopedTimeLimitCut(QByteArray method, QString path, std::chrono::milliseconds ownLimit, int divisor = kDivisor)
        : _cut{std::move(method), std::move(path), ownLimit, divisor}
    {
        addTimeLimitCut(_cut);
    }
    ~ScopedTimeLimitCut() { removeTimeLimitCut(_cut); }
    ScopedTimeLimitCut(const ScopedTimeLimitCut&) = delete;
    ScopedTimeLimitCut& operator=(const ScopedTimeLimitCut&) = delete;

    // For a test that reads what the server received of a request its limit cut off: a limit
    // cut to a few hundred milliseconds can run out before the request has even left on a loaded
    // machine, so it is cut less in a build whose waits are scaled (TOVRA_TEST_WAIT_SCALE).
    static int scaledDivisor() { return std::max(1, kDivisor / testWaitScale()); }

    // The route never answers.
    static void silence(FakeServer& server, const QByteArray& method, const QString& path)
    {
        FakeServer::Response late = FakeServer::Response::json("{}");
        late.held = true;
        server.on(method, path, late);
    }

    // The route sends its head at once and then its body a byte at a time, long after any limit.
    static void trickle(FakeServer& server, const QByteArray& method, const QString& path)
    {
        FakeServer::Response slow = FakeServer::Response::json("{\"padding\":\"" + QByteArray(400, 'x') + "\"}");
        slow.trickleMs = 25;
        server.on(method, path, slow);
    }

    // Runs the request, which must fail with a time-out (or end, where it swallows its failures)
    // when the limit divided by `divisor` (the cut's) runs out. Tells what went wrong; empty when
    // nothing did.
    static QString checkTimesOutAt(std::chrono::milliseconds limit, const std::function<void()>& request,
                                   bool swallowsTimeOut = false, int divisor = kDivisor)
    {
        takeExpiredTimeLimit();
        QElapsedTimer clock;
        clock.start();
        bool timedOut = false;
        try {
            request();
        } catch (const HttpException& error) {
            timedOut = error.kind() == HttpException::Kind::Timeout;
            if (!timedOut) {
                return QStringLiteral("failed with something other than a time-out: ") + error.detail();
            }
        }
        if (timedOut == swallowsTimeOut) {
            return swallowsTimeOut ? QStringLiteral("let its time-out through") : QStringLiteral("did not time out");
        }
        const qint64 elapsed = clock.elapsed();
        const qint64 expected = limit.count() / divisor;
        if (const std::chrono::milliseconds expired = takeExpiredTimeLimit(); expired != limit / divisor) {
            return QStringLiteral("ran out of a %1 ms limit; its own is %2 ms")
                .arg(expired.count() * divisor)
                .arg(limit.count());
        }
        if (elapsed < expected) {
            return QStringLiteral("gave up after %1 ms; a %2 ms limit gives up after %3 ms at the earliest")
                .arg(elapsed)
                .arg(limit.count())
                .arg(expected);
        }
        return {};
    }

private:
    TimeLimitCut _cut;
};
