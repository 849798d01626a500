#pragma once

#include "core/l10n/app_text.h"
#include "support/server_scene.h"
#include "support_ui/shown_snacks.h"
#include "ui/toolkit/navigator.h"

#include <QCoreApplication>
#include <QWidget>

// A navigator window with a plain first route, talking to a scripted server that answers the
// translation endpoint (so that a page's text load succeeds).
struct PageScene : ServerScene {
    Navigator navigator;
    ShownSnacks snacks{&navigator};

    // The latest message shown over the window, though it may have closed by now: a loaded
    // machine can take longer than a snack's time between two looks of a test. Empty when none
    // was; `snacks.clear()` forgets what came before the step a test reads. Only a step's last
    // message is read so: one that another may follow, and a claim that nothing was shown, read
    // `snacks.all()`.
    QString snack() const { return snacks.last(); }

    explicit PageScene(QSize size = QSize(1280, 720))
    {
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        setAppNavigator(&navigator);
        server.on("", QStringLiteral("/api/language_api.php"),
                  FakeServer::Response::json(R"({"status":"ok","translations":{"job_not_found":"找不到製令"}})"));
        navigator.setRoot(new QWidget);
        navigator.resize(size);
        navigator.show();
        QCoreApplication::processEvents();
    }
    ~PageScene()
    {
        // A derived scene's members are gone by now: no page may act any more, a push the scene
        // awaits completes now with NavigatorGone (which it does not keep), and its routes
        // must not answer from them.
        navigator.endRoutes();
        server.forgetRoutes();
        settleRequests();
        setAppNavigator(nullptr);
    }
};
