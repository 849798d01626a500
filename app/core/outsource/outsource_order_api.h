#pragma once

#include "core/net/api_client.h"
#include "core/outsource/outsource_order_error.h"
#include "core/outsource/outsource_order_records.h"

#include <QList>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

// The client of /api/outsource_order_api.php: the pending items and the opened orders, and the
// writes on them. Sends no language, the same three headers on reads and writes, and accepts
// any 2xx reply whose `success` is true. Refusals throw OutsourceOrderError; time-outs and
// transport failures pass as HttpException; a list that is no list throws std::invalid_argument.
class OutsourceOrderApi {
public:
    static constexpr std::chrono::seconds kLoadLimit{15};
    static constexpr std::chrono::seconds kHistoryLimit{15};
    static constexpr std::chrono::seconds kDeletePendingLimit{15};
    static constexpr std::chrono::seconds kMarkPrintedLimit{20};
    static constexpr std::chrono::seconds kMarkLabelsPrintedLimit{30};
    static constexpr std::chrono::seconds kUpdateItemLimit{15};
    static constexpr std::chrono::seconds kDeleteHistoryLimit{15};

    // The cookie is sent as it is; no Cookie header when it is blank.
    explicit OutsourceOrderApi(QString cookie);

    QCoro::Task<OutsourceOrderListResult> load() const;
    QCoro::Task<std::vector<OutsourceOrderHistory>> loadHistory() const;
    QCoro::Task<void> deletePending(QList<long long> itemIds) const;
    // The new order's id, 0 when the reply names none.
    QCoro::Task<long long> markPrinted(QList<long long> itemIds, QString vendorName, QString processDate,
                                       QString orderNo, QString dueDate, QString handlerName, QString remarks) const;
    QCoro::Task<void> markLabelsPrinted(long long orderId) const;
    QCoro::Task<void> updateItem(long long itemId, QString vendorName, QString productSpec, long long quantity,
                                 QString unit, QString itemNote) const;
    QCoro::Task<void> deleteHistory(long long orderId) const;

    // The reply's object when it counts as success; throws OutsourceOrderError otherwise.
    static Json _decode(const HttpReply& reply);

private:
    QCoro::Task<Json> _read(const char* action, std::chrono::seconds limit) const;
    QCoro::Task<Json> _write(Json body, std::chrono::seconds limit) const;
    QCoro::Task<void> _send(Json body, std::chrono::seconds limit) const;
    static QCoro::Task<long long> _newOrderId(QCoro::Task<Json> write);

    ApiClient _client;
};
