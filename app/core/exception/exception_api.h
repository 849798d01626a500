#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_record_ref.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/api_client.h"
#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

#include <chrono>

// A refusal of the NG endpoint, or a reply that is no JSON object.
class ExceptionApiException : public ApiError {
public:
    explicit ExceptionApiException(QString messageKey);
};

// The client of /api/exception_api.php. Reads are GETs with the arguments and `lang` as the
// query and only the Cookie header; writes are JSON POSTs. A time-out, a transport failure or
// a body that is not JSON reaches the caller as HttpException, never as ExceptionApiException.
class ExceptionApi : public ApiClient {
public:
    static constexpr std::chrono::milliseconds kTimeLimit{12000};

    ExceptionApi(QString cookie, QString language);

    // today_count, today_qty, month_qty.
    QCoro::Task<Json> summary() const;
    // `filters` holds type, drawing_no and operator, each only when the caller set it, in
    // that order; the reply's `items` are the records.
    QCoro::Task<Json> list(Json filters) const;
    // `item` and `can_edit_qty`.
    QCoro::Task<Json> detail(QString ngType, long long id) const;
    // The NG writes name a record of the order the screen read it under, whose module is the
    // record's `ng_type`, and take the gate's pass of that order (OrderNgLedger): none leaves while
    // an NG write of the order is of unknown outcome, nor with another order's pass. The corrected
    // count is the NG count rule's. A write whose answer is lost is entered on the order's record
    // here, as the void or correction it was.
    QCoro::Task<Json> updateQuantity(NgGatePass pass, NgRecordRef record, NgQty quantity, QString note) const;
    QCoro::Task<Json> voidNg(NgGatePass pass, NgRecordRef record) const;
    // `type` is "setup" or "production"; the reply's `items` are the options.
    QCoro::Task<Json> options(QString type) const;
    QCoro::Task<void> setOptionActive(long long id, bool isActive) const;
    QCoro::Task<void> addOption(QString type, QString nameZh, QString nameId, QString nameVi) const;

private:
    enum class Method { get, post };
    // `arguments` is an object whose first key is `action`; `lang` is added last.
    QCoro::Task<Json> _send(Method method, Json arguments) const;
};
