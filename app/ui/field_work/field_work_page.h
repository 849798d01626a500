#pragma once

#include "core/auth/session.h"
#include "core/field_work/field_work_api.h"
#include "core/field_work/field_work_resolve.h"
#include "core/field_work/machine_occupancy.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class BusyScope;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
class QrScanMethodHost;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kFieldWorkRoute = QStringLiteral("field_work");

// The machine-first entry to shop-floor work: scan a machine, see what holds it, continue or
// resume that work, or scan a work order and let the server say what may start there.
class FieldWorkPage : public QWidget {
    Q_OBJECT
public:
    explicit FieldWorkPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class FieldWorkPageProbe;

    QCoro::Task<void> _loadLanguage();
    // The server names the anomaly by a key no screen list holds; it is fetched when shown.
    QCoro::Task<void> _loadAnomalyText(QString key);

    // Scans and the views they lead to.
    void _onScanRaw(const QString& text);
    QCoro::Task<void> _acceptMachine(QString text);
    QCoro::Task<void> _acceptJob(QString text);
    void _clearMachine();
    void _clearJobKeepMachine();

    // The button actions.
    QCoro::Task<void> _continueOccupiedWork();
    QCoro::Task<void> _openSetup();
    QCoro::Task<void> _openProduction();
    QCoro::Task<void> _resumeFromFault();
    QCoro::Task<void> _reportFaultFromMachine();
    QCoro::Task<void> _clearFault();
    // After a write that may have changed the machine: its state read again; a failed read keeps
    // what was shown (and answers false).
    QCoro::Task<bool> _rereadMachineStatus(QString machine);
    // After a screen opened from here comes back: what it did (a run started or completed, a
    // stage done) changed the machine and the work order, so both are read again; a failed read
    // drops what it would have replaced, so that nothing stale is offered.
    QCoro::Task<void> _rereadAfterScreenAbove(QString machine, QString controlNo);
    // Gives the buttons back and shows the words in a snack bar, when they say something.
    void _endAction(BusyScope& busy, SnackBar::Words snack);
    // The occupancy names the scanned machine; otherwise it is dropped with a red line.
    bool _occupancyOnScannedMachine();

    QString _blockedText(const std::optional<QString>& key) const;
    QString _shownMachineName() const;
    bool _expectsJob() const;
    void _render();
    QWidget* _occupancyCard(const MachineOccupancy& occupancy);
    QWidget* _resolveView(const FieldWorkResolve& resolve);
    QPushButton* _actionButton(QWidget* parent, const QString& text, const char* style, const char* name);

    const Session _session;
    const FieldWorkApi _api;
    const SetupApi _setupApi;
    const ProductionApi _productionApi;
    const MachineFaultApi _faultApi;

    std::optional<QString> _scannedMachineCode;
    std::optional<QString> _machineName;
    std::optional<FieldWorkResolve> _resolveResult;
    std::optional<MachineOccupancy> _occupancy;
    bool _canReportFault = false;
    bool _busy = false;
    QString _errorText;
    int _scanResetNonce = 0;
    int _machineRequestSeq = 0;

    PlainTextLabel* _title = nullptr;
    QWidget* _machineCard = nullptr;
    PlainTextLabel* _machineHeading = nullptr;
    PlainTextLabel* _machineNameLine = nullptr;
    PlainTextLabel* _machineCodeLine = nullptr;
    QPushButton* _rescanMachineButton = nullptr;
    QPushButton* _reportFaultButton = nullptr;
    QWidget* _loadingView = nullptr;
    PlainTextLabel* _loadingText = nullptr;
    QWidget* _scanPrompt = nullptr;
    PlainTextLabel* _scanHeading = nullptr;
    QrScanMethodHost* _scanHost = nullptr;
    QVBoxLayout* _rebuilt = nullptr; // the occupancy card or the resolve view
    PlainTextLabel* _errorLine = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
