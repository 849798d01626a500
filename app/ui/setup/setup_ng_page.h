#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "ui/exception/ng_entry_page.h"

#include <QStringList>
#include <QCoroTask>

#include <optional>
#include <vector>

// Registers NG pieces of a work order's setup with a reason of the setup type, lists the
// order's setup NG records of every stage and voids one. A done add or void closes the screen
// with the new SetupPayload; the quantity 0 closes it without one.
class SetupNgPage : public NgEntryPage {
    Q_OBJECT
public:
    // NG registered here is booked to the run, when one is given.
    SetupNgPage(const SetupApi& api, SetupPayload payload, std::optional<long long> runId = {},
                QWidget* parent = nullptr);

    // The setup keys and the NG screen's own.
    static const QStringList& textKeys();

private:
    NgOrder ngOrder() const override;
    bool orderClosed() const override;
    QString drawingNo() const override;
    const std::vector<Json>& ngRecords() const override;
    NgCount ngCount() const override;
    const char* ngExceedsKey() const override { return "ng_exceeds_processed"; }
    std::optional<long long> bookedRunId() const override { return _runId; }
    // The active run's raw code, else the sample run's.
    QString fallbackMachine() const override;
    QCoro::Task<std::vector<Json>> fetchOptions() const override;
    QCoro::Task<WriteOutcome> sendAdd(NgGatePass order, NgQty quantity, NgAddition entry, QString note) override;
    QCoro::Task<WriteOutcome> sendVoid(NgGatePass order, NgRecordRef record) override;
    QCoro::Task<QVariant> reread() override;

    const SetupApi _api;
    SetupPayload _payload;
    const std::optional<long long> _runId;
};
