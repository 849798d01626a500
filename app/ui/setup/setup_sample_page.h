#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "ui/setup/setup_run_page.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
class SetupRunLines;

// The sample run of a work order in sample mode: the machine chosen (or the one field work
// scanned), the sample started, followed while it runs (refreshed every 30 s while it is
// timed), its machine's fault reported or cleared, NG entered at any time, and the sample
// completed, which returns to the back target's route.
class SetupSamplePage : public SetupRunPage {
    Q_OBJECT
public:
    // The opener has loaded the setup keys; the screen loads none itself.
    SetupSamplePage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine, QString backTarget,
                    const Session& session, QWidget* parent = nullptr);

private:
    friend class SetupSamplePageProbe;

    const SetupRunInfo* _runIn(const SetupPayload& payload) const override;
    long long _faultStageNo() const override;
    QString _faultWorkType() const override;
    bool _lookupShowsStarted(const SetupPayload& payload, const QString& controlNo,
                             const QString& machineCode) const override;
    void _render() override;

    QCoro::Task<void> _start();
    QCoro::Task<void> _complete();
    QString _machineDisplay(const SetupRunInfo& run) const;
    void _renderNgRecords();

    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _quantityLine = nullptr;
    PlainTextLabel* _processLine = nullptr;
    PlainTextLabel* _closedLine = nullptr; // an order closed by force says so, as its job page does
    SetupRunLines* _runLines = nullptr;
    QPushButton* _startButton = nullptr;
    QPushButton* _completeButton = nullptr;
    QPushButton* _ngButton = nullptr;
    QVBoxLayout* _ngRecords = nullptr;
};
