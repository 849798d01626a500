#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "ui/setup/setup_run_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

class PieceTimeFields;
class PlainTextLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SetupRunLines;

// The working screen of a production setup: the stages of the work order, and the current
// stage's run: started on a machine with a piece time, followed while it runs (refreshed every
// 30 s while it is timed), completed after the NG question, with the machine's fault reported
// or cleared. A completion returns to the back target's route with its message.
class SetupStagePage : public SetupRunPage {
    Q_OBJECT
public:
    // The opener has loaded the setup keys. `fixedMachine` is the machine field work scanned.
    SetupStagePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine, QString backTarget,
                   const Session& session, QWidget* parent = nullptr);

private:
    friend class SetupStagePageProbe;

    const SetupRunInfo* _runIn(const SetupPayload& payload) const override;
    long long _faultStageNo() const override;
    QString _faultWorkType() const override;
    bool _lookupShowsStarted(const SetupPayload& payload, const QString& controlNo,
                             const QString& machineCode) const override;
    void _payloadTaken() override;
    void _render() override;

    // Derived from the state at each use.
    bool _editPieceAllowed() const;
    std::optional<long long> _stageNo() const;
    long long _total() const;
    long long _pieceSecondsOrZero() const;

    QCoro::Task<void> _start();
    QCoro::Task<void> _editStagePiece(SetupStageInfo stage);

    // Completion, after the NG question.
    QCoro::Task<void> _complete();

    void _fillPieceFieldsFromStage();
    void _renderStages();

    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _processLine = nullptr;
    PlainTextLabel* _quantityLine = nullptr;
    QVBoxLayout* _stages = nullptr;
    QList<QToolButton*> _editButtons;
    SetupRunLines* _runBox = nullptr;
    PieceTimeFields* _pieceFields = nullptr;
    PlainTextLabel* _pieceNoRight = nullptr;
    QPushButton* _startButton = nullptr;
    QPushButton* _completeButton = nullptr;
    QVBoxLayout* _ngSummary = nullptr;
};
