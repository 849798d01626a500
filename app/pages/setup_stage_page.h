#pragma once

#include "machine_fault/machine_fault_api.h"
#include "machine_fault/machine_fault_info.h"
#include "setup/setup_api.h"
#include "setup/setup_payload.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

#include <chrono>
#include <optional>

class AppNavBar;
class FaultPauseSection;
class MachineFaultBanner;
class ModuleNavigationFooter;
class PieceTimeFields;
class PlainTextLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The working screen of a production setup: the stages of the work order, and the current
// stage's run: started on a machine with a piece time, followed while it runs (refreshed every
// 30 s while it is timed), completed after the NG question, with the machine's fault reported
// or cleared. A completion returns to the back target's route with its message.
class SetupStagePage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{30000};

    // The opener has loaded the setup keys. `fixedMachine` is the machine field work scanned.
    SetupStagePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine, QString backTarget,
                   QString role, QStringList permissions, QWidget* parent = nullptr);

    // Tests shorten the period of screens opened afterwards; kRefreshPeriod puts it back.
    static void setRefreshPeriodForTests(std::chrono::milliseconds period);

private:
    friend class SetupStagePageProbe;

    // Derived from the state at each use.
    const SetupRunInfo* _run() const;
    bool _runInProgress() const;
    bool _timingPaused() const;
    bool _setupLocked() const;
    bool _editPieceAllowed() const;
    std::optional<long long> _stageNo() const;
    long long _total() const;
    QString _faultMachineCode() const;
    long long _pieceSecondsOrZero() const;

    void _syncTimer();
    QCoro::Task<void> _reloadDuration();
    // Takes a payload over and shows it; busy is the caller's to clear.
    QCoro::Task<void> _refresh(SetupPayload payload);
    QCoro::Task<void> _syncFault();
    QCoro::Task<void> _start();
    QCoro::Task<bool> _recoverStartFromLookup(QString controlNo, QString machineCode);
    QCoro::Task<void> _editStagePiece(SetupStageInfo stage);

    // Completion and the machine-fault actions.
    QCoro::Task<void> _complete();
    QCoro::Task<void> _openNg();
    QCoro::Task<bool> _alreadyCompletedOnServer();
    void _goHomeCompleted(long long stageNo, const QString& extraLine = {});
    void _showLockMessage();
    QCoro::Task<void> _startFault();
    QCoro::Task<void> _clearFault();
    // Runs a fault report or clear, then looks the order up and shows it.
    QCoro::Task<void> _faultAction(QCoro::Task<MachineFaultInfo> request);

    void _fillPieceFieldsFromStage();
    void _render();
    void _renderStages();

    const SetupApi _api;
    SetupPayload _payload;
    const std::optional<QString> _fixedMachine;
    const QString _backTarget;
    const QString _role;
    const QStringList _permissions;
    const MachineFaultApi _faultApi;

    std::optional<QString> _selectedMachine;
    QTimer _timer;
    bool _busy = false;
    MachineFaultInfo _shownFault;

    AppNavBar* _bar = nullptr;
    MachineFaultBanner* _banner = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _processLine = nullptr;
    PlainTextLabel* _quantityLine = nullptr;
    QVBoxLayout* _stages = nullptr;
    QList<QToolButton*> _editButtons;
    QWidget* _runBox = nullptr;
    PlainTextLabel* _runMachineLine = nullptr;
    PlainTextLabel* _startedLine = nullptr;
    PlainTextLabel* _elapsedLine = nullptr;
    PlainTextLabel* _pausedLine = nullptr;
    PlainTextLabel* _pauseStartedLine = nullptr;
    QVBoxLayout* _faultPauses = nullptr;
    QPointer<FaultPauseSection> _faultPauseSection;
    PieceTimeFields* _pieceFields = nullptr;
    PlainTextLabel* _pieceNoRight = nullptr;
    PlainTextLabel* _fixedMachineLine = nullptr;
    QVBoxLayout* _machinePicker = nullptr;
    QPushButton* _startButton = nullptr;
    QPushButton* _completeButton = nullptr;
    QPushButton* _clearFaultButton = nullptr;
    QPushButton* _reportFaultButton = nullptr;
    QVBoxLayout* _ngSummary = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
