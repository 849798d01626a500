#pragma once

#include "core/production/overdue_lifecycle_hooks.h"
#include "core/production/production_overdue_diag_snapshot.h"
#include "core/production/production_overdue_run.h"

#include <QDateTime>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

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

// The period of the overdue checks and the steps of the waits for a screen; tests shorten them.
struct ProductionOverdueTiming {
    std::chrono::milliseconds period{60000};
    std::chrono::milliseconds showWaitStep{50};
    std::chrono::milliseconds retryWaitStep{200};
};

// The overdue-reminder monitor of the signed-in user. One monitor at a time is live (current).
// While started it asks the server for running stages past their expected end every minute and
// on a few events, and reminds of them in one dialog; a reminded run rests for ten minutes (per
// user and run). Reminders that find no screen wait in a queue and are tried again.
class ProductionOverdueMonitor : public QObject {
    Q_OBJECT
public:
    using OpenProduction = std::function<void(std::optional<ProductionOverdueRun>)>;

    using Timing = ProductionOverdueTiming;
    static constexpr Timing kTiming{};
    // Monitors started afterwards use these; kTiming puts the real ones back.
    static void setTimingForTests(Timing timing);
    static constexpr std::chrono::seconds kSnooze{600};

    // Created stopped.
    ProductionOverdueMonitor(QString language, OpenProduction onOpenProduction, QString cookie, QString userKey,
                             QObject* parent = nullptr);
    ~ProductionOverdueMonitor() override;

    // Stops first, then becomes started and the live monitor, and checks at once ("start").
    void start();
    // One check, named by its event; completes when it is over, a dialog it showed included.
    QCoro::Task<void> _tick(QString event);
    // Stops; the live monitor is none afterwards when it was this one. Snooze marks stay, and a
    // check already waiting for the server ends without reminding anybody.
    void stopKeepingSnooze();
    // Stops and forgets the snoozes of this monitor (not those of the store).
    void stop();
    // Stops and forgets this user's snooze marks, the stored ones too (sign-out).
    QCoro::Task<void> stopAndClearUserSnooze();
    // The observer of the application's lifecycle: "resumed", "inactive", "hidden", "paused" or
    // "detached".
    void didChangeAppLifecycleState(const QString& state);

    ProductionOverdueDiagSnapshot diagnostics();

    bool isStarted() const { return _started; }
    QString language() const { return _language; }
    QString userKey() const { return _userKey; }
    QString cookie() const { return _cookie; }

    // The live monitor, or none.
    static ProductionOverdueMonitor* current();
    // Whether the application's navigator has a place for the reminder dialog now.
    static bool navigatorAvailable();

    // The gate record, shared by all monitors; stamped with the current local time.
    static void updateGate(const ProductionOverdueGate& gate);
    static void clearGate();
    static ProductionOverdueGateInfo gateInfo();

private:
    struct ReminderEvent {
        ProductionOverdueRun run;
        QString stage;
    };
    using Events = std::vector<ReminderEvent>;

    // "overdue20", "delay10" or "due" as the run reached them, else "due" once its expected end
    // passed, else "".
    static QString _mostSevereStage(const ProductionOverdueRun& run);
    bool _isSnoozed(long long runId);
    void _snooze(long long runId);
    // `eventsNow` is asked after every wait and right before showing; nothing to show ends it.
    QCoro::Task<bool> _showAlert(std::function<Events()> eventsNow);
    void _queuePending(const Events& events);
    Events _duePending();
    QCoro::Task<bool> _flushPending();
    QCoro::Task<void> _retryShowSoon();
    void _onRefresh();
    QString _coolingDownList() const;
    // Whether the monitor still runs the start a wait began in.
    bool _sameRun(int runNumber) const { return _started && _runNumber == runNumber; }

    QString _language;
    OpenProduction _onOpenProduction;
    QString _cookie;
    QString _userKey;

    bool _started = false;
    int _runNumber = 0; // rises at every stop, so waits can tell they were overtaken
    QMap<long long, QDateTime> _snoozeUntil;
    QMap<long long, QDateTime> _shownAt;
    Events _pending;
    QTimer* _timer = nullptr;
    bool _tickInFlight = false;
    bool _dialogOpen = false;
    bool _background = false;
    bool _documentHidden = false;
    int _refreshListener = 0;
    QMetaObject::Connection _lifecycleConnection;
    std::optional<OverdueLifecycleHooks> _lifecycleHooks;

    QString _lifecycle;
    QString _lastEvent;
    std::optional<QDateTime> _lastEventAt;
    std::optional<QDateTime> _lastCheckAt;
    QString _lastCheckReason;
    std::optional<bool> _apiOk;
    QString _apiError;
    long long _incompleteCount = 0;
    long long _overdueCount = 0;
    QString _skipReason;
    std::optional<long long> _lastShownRunId;
    std::optional<QDateTime> _lastShownAt;
};

// Set by the session controller while it exists: wakes the overdue monitor for an event
// ("admin_diag_open", "admin_diag_check") as the session's gate decides.
extern std::function<void(const QString& event)> overdueMonitorEnsureHook;
