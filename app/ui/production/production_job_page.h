#pragma once

#include "core/auth/session.h"
#include "core/production/production_api.h"
#include "core/production/production_payload.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class AppNavBar;
class LabeledTextField;
class MachineFaultBanner;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;

// The production stages of one work order: pick a stage, start a run on it or continue its
// active run, and correct the quantity of a finished run. The run itself is the run screen's.
class ProductionJobPage : public QWidget {
    Q_OBJECT
public:
    // `machineCode` is the machine field work scanned (none: any machine); with `autoOpen` the
    // screen picks the stage by itself once it has shown.
    ProductionJobPage(const ProductionApi& api, ProductionPayload payload, std::optional<QString> machineCode,
                      QString backTarget, bool autoOpen, const Session& session, QWidget* parent = nullptr);

private:
    friend class ProductionJobPageProbe;

    long long _totalStages() const;
    const ProductionStageInfo* _stageByNo(std::optional<long long> stageNo) const;

    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _autoOpenIfNeeded();
    void _selectStage(const ProductionStageInfo& stage);
    // Opens the stage's run screen, and reads the order again when it is closed: pauses, NG, a
    // fault cleared or a completion there change what this screen shows and offers.
    QCoro::Task<void> _openStageSession(long long stageNo);
    // Reads the order and shows it; asked while a read runs, it reads again after that one.
    QCoro::Task<void> _readOrder();
    QCoro::Task<void> _start();
    // After a start that may have gone through: takes the looked-up state over and opens the
    // stage's run when there is one; false when the look-up failed or shows no run.
    QCoro::Task<bool> _recoverStart(QString failureKey, long long stageNo);
    QCoro::Task<void> _openQtyEdit(ProductionRunInfo run);

    void _render();
    void _renderStages();
    void _renderOperating(const ProductionStageInfo& stage);
    QWidget* _runCard(const ProductionRunInfo& run, QWidget* parent);

    const ProductionApi _api;
    ProductionPayload _payload;
    const std::optional<QString> _machineCode;
    const QString _backTarget;
    const bool _autoOpen;
    const Session _session;

    std::optional<long long> _selectedStageNo;
    bool _busy = false;
    // A read of the order runs: no start is sent and no run screen opens before it answers.
    bool _reading = false;
    bool _readAfterRunning = false;
    // The stage whose run screen was asked for while the order was read.
    std::optional<long long> _openAfterRead;

    AppNavBar* _bar = nullptr;
    MachineFaultBanner* _banner = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _quantityLine = nullptr;
    PlainTextLabel* _processLine = nullptr;
    PlainTextLabel* _totalLine = nullptr;
    PlainTextLabel* _stagesNotice = nullptr;
    QVBoxLayout* _stages = nullptr;
    QWidget* _operating = nullptr;
    QVBoxLayout* _operatingLines = nullptr;
    QPushButton* _continueButton = nullptr;
    PlainTextLabel* _operatingNote = nullptr;
    QWidget* _startForm = nullptr;
    PlainTextLabel* _formPieceLine = nullptr;
    LabeledTextField* _moldField = nullptr;
    LabeledTextField* _plannedField = nullptr;
    QPushButton* _startButton = nullptr;
    PlainTextLabel* _startFaultNote = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
