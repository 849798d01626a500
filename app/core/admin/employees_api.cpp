#include "core/admin/employees_api.h"

EmployeesApi::EmployeesApi(QString cookie)
    : ApiClient(QStringLiteral("/api/employees_api.php"), ApiHabits{}, std::move(cookie))
{
}

QCoro::Task<HttpReply> EmployeesApi::list(std::chrono::milliseconds limit) const
{
    co_return co_await getJson(QueryItems(), TimeLimit::whole(limit));
}

QCoro::Task<HttpReply> EmployeesApi::detail(long long employeeId) const
{
    QueryItems query{{QStringLiteral("id"), QString::number(employeeId)}};
    co_return co_await getJson(std::move(query), TimeLimit::whole(kEditLimit));
}

QCoro::Task<HttpReply> EmployeesApi::post(Json body, std::chrono::milliseconds limit) const
{
    co_return co_await postJson(std::move(body), TimeLimit::whole(limit));
}
