/*
 * Keeps one counter for the whole process, raised and lowered by the scopes, and a signal that
 * wakes the waiters when it reaches zero.
 */
#include "ui/outsource/outsource_marks_in_flight.h"

#include <QObject>
#include <QCoroSignal>

namespace {

class OutsourceMarksCounter : public QObject {
    Q_OBJECT
public:
    static OutsourceMarksCounter& instance()
    {
        static OutsourceMarksCounter counter;
        return counter;
    }

    int running = 0;

signals:
    void settled();
};

} // namespace

OutsourceMarksInFlight::Scope::Scope()
{
    ++OutsourceMarksCounter::instance().running;
}

OutsourceMarksInFlight::Scope::~Scope()
{
    OutsourceMarksCounter& counter = OutsourceMarksCounter::instance();
    if (--counter.running == 0) {
        emit counter.settled();
    }
}

int OutsourceMarksInFlight::count()
{
    return OutsourceMarksCounter::instance().running;
}

QCoro::Task<void> OutsourceMarksInFlight::settled()
{
    OutsourceMarksCounter& counter = OutsourceMarksCounter::instance();
    // A loop, because a new scope may start between the signal and the waiter's resumption; the
    // waiter then waits for the next zero.
    while (counter.running > 0) {
        co_await qCoro(&counter, &OutsourceMarksCounter::settled);
    }
}

#include "outsource_marks_in_flight.moc"
