#pragma once

#include "production/production_overdue_run.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

// Why the overdue monitor runs or not, as the session decides it at an event.
struct ProductionOverdueGate {
    bool loggedIn = false;
    QString role;
    QString identity;
    bool permissionsReady = false;
    bool hasReminderPermission = false;
    bool cookiePresent = false;
    bool sessionUsable = false;
    QString notStartedReason; // empty: the monitor may run
    QString lastEnsureEvent;
};

// The gate as last decided, with its time; the reminder diagnostics read it.
struct ProductionOverdueGateInfo : ProductionOverdueGate {
    std::optional<QDateTime> lastEnsureAt;
};

// The overdue-reminder monitor of the signed-in user. One monitor at a time is live
// (current). This is its lifecycle and the gate record; the reminder check itself,
// its timer and the snooze marks come with the production module.
class ProductionOverdueMonitor : public QObject {
    Q_OBJECT
public:
    using OpenProduction = std::function<void(std::optional<ProductionOverdueRun>)>;

    // Created stopped.
    ProductionOverdueMonitor(QString language, OpenProduction onOpenProduction, QString cookie, QString userKey,
                             QObject* parent = nullptr);
    ~ProductionOverdueMonitor() override;

    // Stops first, then becomes started and the live monitor.
    void start();
    // Stops; the live monitor is none afterwards when it was this one. Snooze marks stay.
    void stopKeepingSnooze();
    // Stops and forgets this user's snooze marks (sign-out).
    QCoro::Task<void> stopAndClearUserSnooze();

    bool isStarted() const { return _started; }
    QString language() const { return _language; }
    QString userKey() const { return _userKey; }
    QString cookie() const { return _cookie; }

    // The live monitor, or none.
    static ProductionOverdueMonitor* current();

    // The gate record, shared by all monitors; stamped with the current local time.
    static void updateGate(const ProductionOverdueGate& gate);
    static void clearGate();
    static ProductionOverdueGateInfo gateInfo();

private:
    QString _language;
    OpenProduction _onOpenProduction;
    QString _cookie;
    QString _userKey;
    bool _started = false;
};

// Set by the session controller while it exists: wakes the overdue monitor for an event
// ("admin_diag_open", "admin_diag_check") as the session's gate decides.
extern std::function<void(const QString& event)> overdueMonitorEnsureHook;
