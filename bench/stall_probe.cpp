/*
 * Measures stalls by the age of each stamp: the ticker thread posts and never touches the maximum,
 * which event() alone updates on the receiving thread. A 50 ms block shows as roughly 48 to 50 ms,
 * since stamps are about 2 ms apart.
 */
#include "stall_probe.h"

#include "bench_probe.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

namespace {

const QEvent::Type kStampType = QEvent::Type(QEvent::registerEventType());

struct StampEvent : QEvent {
    explicit StampEvent(long long postedNs)
        : QEvent(kStampType)
        , postedNs(postedNs)
    {
    }
    long long postedNs;
};

} // namespace

StallProbe::StallProbe()
{
    _ticker = std::thread([this] {
        while (_running) {
            QCoreApplication::postEvent(this, new StampEvent(bench::monotonicNs()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

StallProbe::~StallProbe()
{
    _running = false;
    // Joined before the queue is cleared, so no new stamp can reach this object afterwards.
    _ticker.join();
    QCoreApplication::removePostedEvents(this);
}

bool StallProbe::event(QEvent* event)
{
    if (event->type() == kStampType) {
        _longestMs = std::max(_longestMs, bench::msSince(static_cast<StampEvent*>(event)->postedNs));
        return true;
    }
    return QObject::event(event);
}
