#include "dev_server.h"

#include "local_time.h"
#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

namespace devserver {

namespace {
// How long a connection may wait for its first request (see the constructor).
constexpr time_t kFirstRequestWaitSeconds = 10;
} // namespace

DevServer::DevServer()
    : DevServer(static_cast<long long>(std::time(nullptr)))
{
}

DevServer::DevServer(long long startsAt)
    : _clockShift(startsAt - static_cast<long long>(std::time(nullptr)))
    , _server(std::make_unique<httplib::Server>())
{
    // Each connection closes after its answer, as the tests' fake server's do. A connection the
    // stand-in closes while the client may still send on it races that request: a write lost so
    // (a body is never sent twice) fails as a lost answer. That leaves the connections the client
    // opens ahead of a request and uses later (Qt opens one per queued request and may answer
    // the request on another): on a loaded machine their first request can come seconds later,
    // so the stand-in waits that long for it. Stopping waits for such a connection as long, only
    // while the client still holds one unused.
    _server->set_keep_alive_max_count(1);
    _server->set_keep_alive_timeout(kFirstRequestWaitSeconds);
    {
        const ScopedFrozenClock seedNow(startsAt);
        seedState(_state);
    }
    // Every request is served on the stand-in's clock, on whichever of its threads it lands.
    _server->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        setThreadClockShift(_clockShift);
        holdThreadClock(_heldAt.load());
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _registerRoutes();
}

DevServer::~DevServer()
{
    stop();
}

long long DevServer::now() const
{
    const long long held = _heldAt.load();
    return held >= 0 ? held : static_cast<long long>(std::time(nullptr)) + _clockShift;
}

void DevServer::holdClock(long long at)
{
    _heldAt.store(at);
}

void DevServer::_registerRoutes()
{
    // One line a module.
    registerHealthRoutes(*_server, _state);
    registerLanguageRoutes(*_server, _state);
    registerAuthRoutes(*_server, _state);
    registerJobRoutes(*_server, _state);
    registerJobListRoutes(*_server, _state);
    registerJobActionRoutes(*_server, _state);
    registerJobCreationRoutes(*_server, _state);
    registerExceptionRoutes(*_server, _state);
    registerMachineFaultRoutes(*_server, _state);
    registerSetupRoutes(*_server, _state);
    registerPackagingRoutes(*_server, _state);
    registerWarRoomRoutes(*_server, _state);
    registerEmployeeRoutes(*_server, _state);
    registerProductionRoutes(*_server, _state);
    registerOutsourceRoutes(*_server, _state);
    registerStatsRoutes(*_server, _state);
    registerAdminRoutes(*_server, _state);
    registerOccupancyRoutes(*_server, _state);
    registerFieldWorkRoutes(*_server, _state);
}

int DevServer::start(int port)
{
    const int bound =
        port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        return 0;
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return bound;
}

int DevServer::runBlocking(int port)
{
    if (!_server->bind_to_port("127.0.0.1", port)) {
        return 1;
    }
    return _server->listen_after_bind() ? 0 : 1;
}

void DevServer::recordRequests()
{
    _server->set_logger([this](const httplib::Request& request, const httplib::Response&) {
        DevRequest seen{request.method, request.path, {}, request.body};
        for (const auto& [name, value] : request.params) {
            seen.query += (seen.query.empty() ? "" : "&") + name + "=" + value;
        }
        const std::lock_guard lock(_recordedMutex);
        _recorded.push_back(std::move(seen));
    });
}

std::vector<DevRequest> DevServer::recordedRequests()
{
    const std::lock_guard lock(_recordedMutex);
    return _recorded;
}

void DevServer::stop()
{
    if (_server) {
        _server->stop();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

} // namespace devserver
