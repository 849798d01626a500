#pragma once

#include "net/http_client.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>

// Pins a request's own time limit in a short run: every HTTP limit is divided while the object
// lives, a silent server lets it run out, and the time taken must be the divided limit: never
// less, and far less than ten times as much.
class ScopedTimeLimitDivisor {
public:
    static constexpr int kDivisor = 40;

    ScopedTimeLimitDivisor() { Http::setTimeLimitDivisorForTests(kDivisor); }
    ~ScopedTimeLimitDivisor() { Http::setTimeLimitDivisorForTests(1); }
    ScopedTimeLimitDivisor(const ScopedTimeLimitDivisor&) = delete;
    ScopedTimeLimitDivisor& operator=(const ScopedTimeLimitDivisor&) = delete;

    // Runs the request and tells what is wrong with the time it took; empty when it was the limit.
    static QString checkRunsOutAt(std::chrono::milliseconds limit, const std::function<void()>& request)
    {
        QElapsedTimer clock;
        clock.start();
        request();
        const qint64 elapsed = clock.elapsed();
        const qint64 expected = limit.count() / kDivisor;
        // Slack for a busy machine, yet a limit raised tenfold never passes.
        const qint64 latest = 2 * expected + 150;
        if (elapsed >= expected && elapsed <= latest) {
            return {};
        }
        return QStringLiteral("gave up after %1 ms; a %2 ms limit gives up after %3 to %4 ms")
            .arg(elapsed)
            .arg(limit.count())
            .arg(expected)
            .arg(latest);
    }
};
