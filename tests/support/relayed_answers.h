#pragma once

#include "support/fake_server.h"

#include <functional>

// What the relay does with the requests, as the test changes it while it goes on.
struct RelayRules {
    // The answers lost on the way back: the server there applied the request, the client never
    // hears of it (the connection reset after the server answered).
    std::function<bool(const FakeServer::Request&)> lose;
    // The answers kept back: the server there answered at once, with its state at that moment,
    // and the client gets that answer when the test releases it (FakeServer::releaseHeld).
    std::function<bool(const FakeServer::Request&)> hold;
    // The requests never passed on: the connection is reset as if the server there had not
    // received them.
    std::function<bool(const FakeServer::Request&)> withhold;
    // The network is down: every request is reset before it reaches the server there.
    bool networkDown = false;
};

// The fake server in front of a real one (the stand-in): every request is passed on to the server
// on `port` and its answer relayed back, so that the server there keeps its state, while `rules`
// (read at each request: the test owns them, for as long as the relay has its routes) lose or
// hold answers, withhold requests or fail the network.
void relayAnswers(FakeServer& relay, int port, const RelayRules& rules);
