#pragma once

#include "core/net/requests_in_flight.h"
#include "dev_server.h"
#include "support/fake_server.h"

#include <QString>
#include <QUrl>

// The stand-in started in-process on a free port, with the client pointed at it; at the wall
// clock, or with its clock reading `startsAt` (seconds since the epoch) as it starts.
struct StandIn {
    StandIn() = default;
    explicit StandIn(long long startsAt)
        : server(startsAt)
    {
    }
    ~StandIn() { closeIdleConnections(); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    devserver::DevServer server;
    const int port = server.start(0); // 0 when it could not listen
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))};
};

// The administrator's account set to `language`, so that the stand-in words his replies in it: a
// reader of that language reaches what his own rights do not. The caller holds `state.mutex`.
inline void setAdministratorLanguage(devserver::DevState& state, const std::string& language)
{
    for (devserver::DevEmployee& employee : state.employees) {
        if (employee.code == "A001") {
            employee.language = language;
        }
    }
}
