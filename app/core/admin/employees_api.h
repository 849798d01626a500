#pragma once

#include "core/net/api_client.h"

#include <QCoroTask>

#include <chrono>

// The employee endpoint: the account list, one account's detail, and the account actions.
// No request carries `lang`. Each screen reads the replies by its own success rule, so the
// client hands back the raw reply; transport failures reach the caller unchanged.
class EmployeesApi : public ApiClient {
public:
    explicit EmployeesApi(QString cookie);

    static constexpr std::chrono::milliseconds kEditLimit{8000};      // list on the employees screen, detail, writes
    static constexpr std::chrono::milliseconds kLanguageLimit{12000}; // list and writes of the language screen

    // GET without a query, only the Cookie header.
    QCoro::Task<HttpReply> list(std::chrono::milliseconds limit) const;
    // GET with `id` alone.
    QCoro::Task<HttpReply> detail(long long employeeId) const;
    // POST of the JSON body as built, `action` first.
    QCoro::Task<HttpReply> post(Json body, std::chrono::milliseconds limit = kEditLimit) const;
};
