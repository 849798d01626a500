/*
 * Tracks which monitor is live and the latest gate record, both in file-level state shared by all
 * instances. start() makes a monitor the live one; stopping or destroying it gives up that place
 * only if it still holds it. The gate record does not belong to a monitor: it outlives them and is
 * changed by updateGate(), clearGate() and start().
 */
#include "production/production_overdue_monitor.h"

#include "base/clock.h"

namespace {

// Does not own the monitor and turns null by itself when the object is destroyed.
QPointer<ProductionOverdueMonitor> gCurrent;
ProductionOverdueGateInfo gGate;

QDateTime localNow()
{
    const auto now = Clock::instance().now();
    // Cut to whole milliseconds, the finest step QDateTime holds.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

} // namespace

std::function<void(const QString& event)> overdueMonitorEnsureHook;

ProductionOverdueMonitor::ProductionOverdueMonitor(QString language, OpenProduction onOpenProduction, QString cookie,
                                                   QString userKey, QObject* parent)
    : QObject(parent)
    , _language(std::move(language))
    , _onOpenProduction(std::move(onOpenProduction))
    , _cookie(std::move(cookie))
    , _userKey(std::move(userKey))
{
}

ProductionOverdueMonitor::~ProductionOverdueMonitor()
{
    stopKeepingSnooze();
}

void ProductionOverdueMonitor::start()
{
    stopKeepingSnooze();
    _started = true;
    gCurrent = this;
    gGate.notStartedReason.clear();
}

void ProductionOverdueMonitor::stopKeepingSnooze()
{
    // If A starts and then B, stopping A must leave B live; without this test A's destructor would
    // clear B.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
    _started = false;
}

QCoro::Task<void> ProductionOverdueMonitor::stopAndClearUserSnooze()
{
    stopKeepingSnooze();
    // Snooze marks are made only by the reminder dialog; until it exists there are none.
    co_return;
}

ProductionOverdueMonitor* ProductionOverdueMonitor::current()
{
    return gCurrent.data();
}

void ProductionOverdueMonitor::updateGate(const ProductionOverdueGate& gate)
{
    gGate = ProductionOverdueGateInfo{gate, localNow()};
}

void ProductionOverdueMonitor::clearGate()
{
    gGate.loggedIn = false;
    gGate.permissionsReady = false;
    gGate.hasReminderPermission = false;
    gGate.cookiePresent = false;
    gGate.sessionUsable = false;
    gGate.role.clear();
    gGate.identity.clear();
    // A non-empty reason means the monitor may not run; the next start() empties it.
    gGate.notStartedReason = QStringLiteral("logged_out");
    gGate.lastEnsureEvent = QStringLiteral("logout");
    gGate.lastEnsureAt = localNow();
}

ProductionOverdueGateInfo ProductionOverdueMonitor::gateInfo()
{
    return gGate;
}
