#pragma once

#include "core/auth/session.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "support/fake_server.h"
#include "support/server_scene.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include "dev_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>

// Every question whose answer closes, voids, deletes, deactivates, revokes or clears, as a user
// reaches it on its own screen against the stand-in: the screen, the press that asks, and the
// write its answer sends. Driven by the end-to-end tests of the questions' buttons and of their
// words.

// The press that asks: the button once the screen shows it ready, else none yet. It may open
// what the user opens first (a card, a tick).
using QuestionOpener = std::function<QAbstractButton*(QWidget* page)>;

struct DestroyingQuestion {
    const char* name;
    const char* site; // as support_ui/dialog_sites.h names it
    std::function<QWidget*(const Session&, devserver::DevState&)> screen;
    QuestionOpener opener;
    bool redOpener; // the button that asks is drawn red too
    const char* dialog;
    std::function<QString()> cancelText;
    const char* write; // the write its answer sends: its action, or a word of its endpoint
    // Whether the screen offers the press to the session's user: the client's right for it, or
    // the role the server offers it to.
    std::function<bool(const Session&)> offeredTo;
    std::function<void(QDialog*)> choose = {}; // what a confirming user picks in the dialog first
};

const QList<DestroyingQuestion>& destroyingQuestions();

// The press that asks, waited for until the screen offers it; none when it never does.
QAbstractButton* waitForQuestionOpener(QWidget* page, const QuestionOpener& opener);

// The stand-in in this process, keeping every request it answers, with the client pointed at
// it and a themed window the screens are pushed on.
struct DestroyingQuestionScene {
    devserver::DevServer standIn;
    const int port = startRecording(standIn);
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))};
    Navigator navigator;

    DestroyingQuestionScene()
    {
        applyTovraTheme(*qApp);
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        navigator.setRoot(new QWidget);
        navigator.resize(1280, 800);
        navigator.show();
    }
    ~DestroyingQuestionScene()
    {
        navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
        ServerScene::settleRequests();
        closeIdleConnections();
        standIn.stop();
    }
    DestroyingQuestionScene(const DestroyingQuestionScene&) = delete;
    DestroyingQuestionScene& operator=(const DestroyingQuestionScene&) = delete;

    static int startRecording(devserver::DevServer& server)
    {
        server.recordRequests();
        return server.start(0);
    }

    // The writes the stand-in answered whose action, or endpoint, is `write`. A text load names
    // the keys of the same words, so the action is read where a write names it.
    qsizetype writes(const std::string& write);
    QString seenRequests();
};
