#pragma once

#include "core/auth/session.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "ui/exception/run_order_follower.h"
#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

#include <chrono>
#include <optional>

class AppNavBar;
class MachineFaultBanner;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
struct SetupWriteOutcome;

// What the setup stage and sample screens share: one run of a work order followed on a
// machine, refreshed every 30 s while it is timed, its machine's fault state kept in step,
// the fault reported or cleared, NG entered on the NG screen, and the way back to the back
// target's route when the run is done.
class SetupRunPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{30000};

    // Tests shorten the period of screens opened afterwards; kRefreshPeriod puts it back.
    static void setRefreshPeriodForTests(std::chrono::milliseconds period);

    // What the screens say of an NG entry a read settled, beside the setup keys their opener loads.
    static const QStringList& textKeys();

protected:
    // `fixedMachine` is the machine field work scanned.
    SetupRunPage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine, QString backTarget,
                 const Session& session, QWidget* parent);

    // Arms the timer, shows the screen and synchronises the fault, once the screen is built.
    void _begin();

    // The run the screen follows in a payload: the stage's active run or the sample run.
    virtual const SetupRunInfo* _runIn(const SetupPayload& payload) const = 0;
    // What a fault report names besides the machine.
    virtual long long _faultStageNo() const = 0;
    virtual QString _faultWorkType() const = 0;
    // Whether a looked-up payload shows the run that a failed start may have started.
    virtual bool _lookupShowsStarted(const SetupPayload& payload, const QString& controlNo,
                                     const QString& machineCode) const = 0;
    // A new payload was taken over; it shows next.
    virtual void _payloadTaken() {}
    virtual void _render() = 0;

    const SetupRunInfo* _run() const { return _runIn(_payload); }
    bool _runInProgress() const;
    bool _timingPaused() const;
    bool _setupLocked() const;
    QString _faultMachineCode() const;
    void _showLockMessage();

    void _syncTimer();
    QCoro::Task<void> _reloadDuration();
    // Takes a payload over and shows it (the follower's `show`, through which every answer goes);
    // busy is the caller's to clear, so that a refresh landing while a write runs does not let a
    // second one go.
    QCoro::Task<void> _refresh(SetupPayload payload);
    QCoro::Task<void> _syncFault();
    // Sends a start of the run on `machine`, made just now while not busy. A failure that
    // `worthLookUp` says the server may have done all the same is looked up, and a look-up that
    // shows the run started shows it; else the screen shows the text of `failureKey`.
    QCoro::Task<void> _sendStart(QCoro::Task<SetupPayload> request, QString controlNo, QString machine,
                                 bool (*worthLookUp)(const SetupApiException&),
                                 QString (*failureKey)(const SetupWriteOutcome&));
    // Sends a completion, made just now while not busy with the gate's pass (the client takes no
    // other). When the server did it, even though the reply says otherwise, the screen leaves for
    // the back target's route with `doneMessage`; else it stays with the failure's text.
    QCoro::Task<void> _sendCompletion(QCoro::Task<SetupPayload> request, SnackBar::Words doneMessage);
    // The NG screen, once the NG is known; what it closed with is taken over.
    QCoro::Task<void> _openNg();
    QCoro::Task<void> _startFault();
    QCoro::Task<void> _clearFault();
    // Closes the screen and every one above the back target's route, which shows the message.
    void _goHome(SnackBar::Words message);

    // The bar and the scrolling column: the screen fills the column's layout and closes it
    // with _finishColumn(), which adds the module footer.
    QVBoxLayout* _startColumn();
    void _finishColumn(QVBoxLayout* layout);
    // The fixed machine's line, or else the machine picker, before a run starts.
    void _addMachineChoice(QVBoxLayout* layout);
    void _renderMachineChoice(bool shown);
    // The two fault buttons in that column; they and the banner show by _renderFault().
    void _addFaultButtons(QVBoxLayout* layout);
    void _renderFault(bool running);

    const SetupApi _api;
    SetupPayload _payload;
    const std::optional<QString> _fixedMachine;
    const QString _backTarget;
    const Session _session;
    const MachineFaultApi _faultApi;

    std::optional<QString> _selectedMachine;
    QTimer _timer;
    bool _busy = false;
    // The reads of the order, the writes, the NG entry's outcome and the line that names it,
    // which the screen adds under its main button.
    RunOrderFollower<SetupPayload> _follow;
    MachineFaultInfo _shownFault;

    AppNavBar* _bar = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
    MachineFaultBanner* _banner = nullptr;
    PlainTextLabel* _fixedMachineLine = nullptr;
    QVBoxLayout* _machinePicker = nullptr;
    QPushButton* _clearFaultButton = nullptr;
    QPushButton* _reportFaultButton = nullptr;

private:
    QCoro::Task<void> _loadTexts();
    // Looks the order up after a failed start: true when it shows the run started (then shown),
    // or when the screen was closed meanwhile.
    QCoro::Task<bool> _recoverFromLookup(QString controlNo, QString machineCode);
    // A look-up shows the run no longer in progress; false when it fails.
    QCoro::Task<bool> _runEndedOnServer();
    // Runs a fault report or clear, made just now while not busy, then looks the order up and
    // shows it.
    QCoro::Task<void> _faultAction(QCoro::Task<MachineFaultInfo> request);
};
