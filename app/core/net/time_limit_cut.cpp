#include "core/net/time_limit_cut.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

// Requests may leave from worker threads while a test adds or removes its cut.
QMutex& cutsMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<TimeLimitCut>& cuts()
{
    static QList<TimeLimitCut> list;
    return list;
}

// How many cuts there are, read without the lock: the shipping client has none and never waits
// for a test's lock on a request.
std::atomic<int> cutCount{0};

} // namespace

bool TimeLimitCut::names(const QByteArray& requestMethod, const QString& requestPath,
                         std::chrono::milliseconds ownLimit) const
{
    return (method.isEmpty() || method == requestMethod) && path == requestPath
        && (limit.count() == 0 || limit == ownLimit);
}

void addTimeLimitCut(const TimeLimitCut& cut)
{
    const QMutexLocker lock(&cutsMutex());
    cuts().append(cut);
    cutCount.store(int(cuts().size()), std::memory_order_release);
}

void removeTimeLimitCut(const TimeLimitCut& cut)
{
    const QMutexLocker lock(&cutsMutex());
    cuts().removeOne(cut);
    cutCount.store(int(cuts().size()), std::memory_order_release);
}

std::chrono::milliseconds limitAfterCuts(const QByteArray& method, const QString& path,
                                         std::chrono::milliseconds ownLimit)
{
    if (cutCount.load(std::memory_order_acquire) == 0) {
        return ownLimit;
    }
    const QMutexLocker lock(&cutsMutex());
    for (auto cut = cuts().crbegin(); cut != cuts().crend(); ++cut) {
        if (cut->names(method, path, ownLimit)) {
            return ownLimit / std::max(cut->divisor, 1);
        }
    }
    return ownLimit;
}
