#pragma once

#include "core/production/production_api.h"
#include "core/production/production_payload.h"
#include "ui/exception/ng_entry_page.h"
#include "ui/production/production_ng_screen_opener.h"

#include <QStringList>
#include <QCoroTask>

#include <optional>
#include <vector>

// Registers NG pieces of a production run, and corrects or voids the work order's NG records
// of every stage and run. A done register, correction or void closes the screen with the new
// ProductionPayload; the quantity 0 closes it without one. Its rights come from the payload.
class ProductionNgPage : public NgEntryPage {
    Q_OBJECT
public:
    // NG registered here is booked to the run, when one is given.
    ProductionNgPage(ProductionApi api, ProductionPayload payload, std::optional<long long> runId = {},
                     QWidget* parent = nullptr);

    // The production keys and the NG screen's own.
    static const QStringList& textKeys();

private:
    friend class ProductionNgPageProbe;

    NgOrder ngOrder() const override;
    bool orderClosed() const override;
    QString drawingNo() const override;
    const std::vector<Json>& ngRecords() const override;
    NgCount ngCount() const override;
    const char* ngExceedsKey() const override { return "prod_ng_exceeds_processed"; }
    std::optional<long long> bookedRunId() const override { return _runId; }
    // The active run's raw code.
    QString fallbackMachine() const override;
    QCoro::Task<std::vector<Json>> fetchOptions() const override;
    QCoro::Task<WriteOutcome> sendAdd(NgGatePass order, NgQty quantity, NgAddition entry, QString note) override;
    QCoro::Task<WriteOutcome> sendVoid(NgGatePass order, NgRecordRef record) override;
    QCoro::Task<QVariant> reread() override;
    bool correctsRecords() const override { return true; }
    bool showsEditButton() const override { return _payload.canEditNg; }
    void correctRecord(const Json& record) override;
    QCoro::Task<void> _correct(Json record);

    const ProductionApi _api;
    ProductionPayload _payload;
    const std::optional<long long> _runId;
};

// Pushes the NG screen over `context` and completes with the payload it closed with; none when
// it was left without a write, the outcome unknown when it was left with a write's answer lost.
QCoro::Task<ProductionNgResult> pushProductionNgPage(QWidget* context, ProductionApi api, ProductionPayload payload,
                                                     std::optional<long long> runId = {});
