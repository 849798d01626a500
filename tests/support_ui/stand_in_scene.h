#pragma once

#include "core/exception/order_ng_ledger.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "core/net/server_config.h"
#include "support/fake_server.h"
#include "support/server_scene.h"
#include "support_ui/shown_snacks.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include "dev_server.h"

#include <QApplication>
#include <QSize>
#include <QUrl>

#include <ctime>

// The stand-in server in this process with the client pointed at it, and a themed navigator
// window with a plain first route: seeded screens drawn for a person to look at.
struct StandInScene {
    devserver::DevServer standIn;
    const int port = standIn.start(0);
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))};
    Navigator navigator;
    ShownSnacks snacks{&navigator};

    // The latest message shown over the window, though it may have closed by now: a loaded
    // machine can take longer than a snack's time between two looks of a test. Empty when none
    // was; `snacks.clear()` forgets what came before the step a test reads. Only a step's last
    // message is read so: one that another may follow, and a claim that nothing was shown, read
    // `snacks.all()`.
    QString snack() const { return snacks.last(); }

    explicit StandInScene(QSize size)
        : StandInScene(size, static_cast<long long>(std::time(nullptr)))
    {
    }
    // The stand-in's clock reading `startsAt` (seconds since the epoch) as it starts.
    StandInScene(QSize size, long long startsAt)
        : standIn(startsAt)
    {
        OrderNgLedger::instance().forgetServerForTests(ServerConfig::baseUrl().toString());
        applyTovraTheme(*qApp);
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        navigator.setRoot(new QWidget);
        navigator.resize(size);
        navigator.show();
    }
    // The screens' requests are answered before the server goes: a coroutine left awaiting a
    // reply when the test process ends is never resumed or freed.
    ~StandInScene()
    {
        // A derived scene's members are gone by now: no page may act any more.
        navigator.endRoutes();
        ServerScene::settleRequests();
        closeIdleConnections();
        standIn.stop();
    }
};
