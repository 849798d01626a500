#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

class LabeledTextField;
class ModuleNavigationFooter;
class QVBoxLayout;

// Where a work order without a setup workflow gets one (production in stages, or a sample),
// and where a production setup may get a new stage count. It closes with the new payload, the
// current one on confirm, or nothing when the user leaves.
class SetupJobPage : public QWidget {
    Q_OBJECT
public:
    // The opener has loaded the setup keys.
    SetupJobPage(const SetupApi& api, SetupPayload payload, QWidget* parent = nullptr);

private:
    friend class SetupJobPageProbe;

    QCoro::Task<void> _create(QString mode);
    QCoro::Task<void> _updateStages();
    // Runs one mode or stage-count request; the new payload on success, none after a message.
    QCoro::Task<std::optional<SetupPayload>> _send(QCoro::Task<SetupPayload> request);
    void _confirm();
    long long _stageCount() const;
    void _render();

    const SetupApi _api;
    SetupPayload _payload;
    bool _busy = false;

    QVBoxLayout* _header = nullptr;
    LabeledTextField* _stageCountField = nullptr;
    QVBoxLayout* _after = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
