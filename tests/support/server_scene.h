#pragma once

#include "support/fake_secure_store.h"
#include "support/fake_server.h"

// A scripted server the client is pointed at, with an in-memory secure store in place of the
// platform's: what every test that signs in or calls an endpoint starts from.
struct ServerScene {
    FakeServer server;
    ScopedServerUrl url{server.baseUrl()};
    FakeSecureStore& store = FakeSecureStore::install();
};
