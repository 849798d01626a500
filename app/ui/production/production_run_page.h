#pragma once

#include "core/auth/session.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/production/production_api.h"
#include "core/production/production_payload.h"
#include "ui/exception/run_order_follower.h"
#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

#include <chrono>

class AppNavBar;
class FaultPauseSection;
class LabeledTextField;
class MachineFaultBanner;
class ModuleNavigationFooter;
class PlainTextLabel;
class ProductionAbnormalBanner;
class QPushButton;
class QVBoxLayout;

// The screen of one running production stage: the run's facts, pauses and faults, refreshed
// every 30 s from its opening; the completion with its NG; the abnormal pause and its resume;
// the fault of the run's machine reported or cleared. A completion returns to the back
// target's route with its message; every change of the run raises the reminder signal.
class ProductionRunPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{30000};

    // Tests shorten the period of screens opened afterwards; kRefreshPeriod puts it back.
    static void setRefreshPeriodForTests(std::chrono::milliseconds period);

    ProductionRunPage(const ProductionApi& api, ProductionPayload payload, long long stageNo, QString backTarget,
                      const Session& session, QWidget* parent = nullptr);

    // The production keys, and what the screen says of a write a read found.
    static const QStringList& textKeys();

private:
    friend class ProductionRunPageProbe;

    // Derived from the state at each use.
    const ProductionRunInfo* _run() const;
    bool _timingPaused() const;
    bool _abnormalPaused() const;
    bool _locked() const;
    SnackBar::Words _lockMessage() const;
    long long _ngSum() const;
    long long _completedQty() const;

    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _reloadDuration();
    QCoro::Task<void> _syncFault();
    // Shows the order the server answered (the follower's `show`, through which every answer goes).
    void _takeOrder(ProductionPayload payload);

    QCoro::Task<void> _complete();
    // Sends the completion once the NG is known, and leaves when the server did it.
    QCoro::Task<void> _sendCompletion(NgSettled settled, long long runId, long long completed, NgQty ng);
    // The NG screen, once the NG is known; what it closed with is taken over.
    // The run holds no NG as the screen last read it after the NG screen closed: the entry was
    // refused there (said in the server's words), or left, or its answer is not shown yet. The
    // order is read, never judged by the figures from before: true when the run holds NG now; else
    // the order's lock, or that no NG was registered, is said.
    QCoro::Task<bool> _readAfterNgScreen();
    QCoro::Task<void> _openNg();
    QCoro::Task<void> _startAbnormal();
    QCoro::Task<void> _resumeAbnormal();
    // Sends a pause (`pausing`) or resume, made just now while not busy, for the run.
    QCoro::Task<void> _abnormalAction(QCoro::Task<ProductionPayload> request, long long runId, bool pausing);
    QCoro::Task<void> _startFault();
    QCoro::Task<void> _clearFault();
    // Sends a fault report or clearing, made just now while not busy, then looks the order up.
    QCoro::Task<void> _faultAction(QCoro::Task<MachineFaultInfo> request, long long runId);
    // After a write whose outcome is unknown: the order looked up once (and the machine's fault);
    // true when its answer was shown.
    QCoro::Task<bool> _rereadOrder(bool withFault);

    void _render();
    void _renderFacts(const ProductionRunInfo& run);
    void _renderSections(const ProductionRunInfo& run);
    void _renderFigures();
    void _renderButtons();

    const ProductionApi _api;
    ProductionPayload _payload;
    const long long _stageNo;
    const QString _backTarget;
    const Session _session;
    const MachineFaultApi _faultApi;

    QTimer _timer;
    bool _busy = false;
    // The reads of the order, the writes, the NG entry's outcome and the line that names it, under
    // the figures.
    RunOrderFollower<ProductionPayload> _follow;
    MachineFaultInfo _shownFault;
    bool _faultSectionExpanded = false;

    AppNavBar* _bar = nullptr;
    PlainTextLabel* _noRunLine = nullptr;
    QWidget* _runBox = nullptr;
    MachineFaultBanner* _faultBanner = nullptr;
    ProductionAbnormalBanner* _abnormalBanner = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    QVBoxLayout* _facts = nullptr;
    QVBoxLayout* _sections = nullptr;
    FaultPauseSection* _faultSection = nullptr;
    LabeledTextField* _qtyField = nullptr;
    PlainTextLabel* _ngLine = nullptr;
    PlainTextLabel* _goodLine = nullptr;
    QPushButton* _completeButton = nullptr;
    QPushButton* _abnormalButton = nullptr;
    QPushButton* _clearFaultButton = nullptr;
    QPushButton* _reportFaultButton = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
