#pragma once

#include "support/fake_secure_store.h"
#include "support/fake_server.h"

#include "core/net/requests_in_flight.h"

#include <QCoreApplication>
#include <QTest>

// A scripted server the client is pointed at, with an in-memory secure store in place of the
// platform's: what every test that signs in or calls an endpoint starts from.
struct ServerScene {
    FakeServer server;
    ScopedServerUrl url{server.baseUrl()};
    FakeSecureStore& store = FakeSecureStore::install();

    // Lets every request still running finish, so that no screen is torn down while a
    // coroutine of its awaits a reply that would never come.
    static void settleRequests()
    {
        if (!QTest::qWaitFor([] { return requestsInFlight() == 0; }, 5000)) {
            qWarning("requests still running when the screens are torn down");
        }
    }

    // The screens' requests answered and what they drew on them shown: a layout shows the widgets
    // it is given through posted events, delivered here however slow the machine.
    static void settleAndShow()
    {
        settleRequests();
        QCoreApplication::sendPostedEvents();
    }
};
