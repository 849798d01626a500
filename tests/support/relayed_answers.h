#pragma once

#include "support/fake_server.h"

#include <functional>

// The fake server in front of a real one (the stand-in): every request is passed on to the server
// on `port` and its answer relayed back, so that the server there keeps its state, while the
// answers that `lose` picks are lost on the way back (the connection reset after the server there
// answered), as a write whose reply the client never sees. The requests that `withhold` picks are
// never passed on: the connection is reset as if the server there had not received them.
void relayAnswers(FakeServer& relay, int port, std::function<bool(const FakeServer::Request&)> lose,
                  std::function<bool(const FakeServer::Request&)> withhold = {});
