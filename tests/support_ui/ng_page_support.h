/*
 * Lets NG screen tests push a page, wait until it has come to rest, and then read its labels and
 * the requests it sent. The probes read the pages' private state, which gives the waiting a
 * condition instead of a fixed delay. Replies are scripted by action on the one NG endpoint, and
 * the requests recorded by the server are sorted by the same action.
 */
#pragma once

#include "core/exception/exception_api.h"
#include "core/machines/machine_catalog.h"
#include "support_ui/page_scene.h"
#include "support_ui/shown_in_page.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/exception/exception_home_page.h"
#include "ui/exception/exception_list_page.h"
#include "ui/exception/exception_options_page.h"
#include "ui/jobs/work_order_list_support.h"
#include "ui/toolkit/card_feed.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// What the NG screen tests read off a screen and how they wait for it.

inline const QString kExceptionPath = QStringLiteral("/api/exception_api.php");

class ExceptionHomePageProbe {
public:
    // A null page is not idle. `_loaded` is needed as well, since a page whose first load has not
    // begun has nothing in flight either.
    static bool idle(ExceptionHomePage* page) { return page && page->_loaded && !page->_loadInFlight; }
};
class ExceptionListPageProbe {
public:
    static bool idle(ExceptionListPage* page)
    {
        // The feed may still be adding cards after the reply has come, so a test that counts cards
        // must wait for the filling too.
        return page && !page->_loading && !page->_loadInFlight && !page->_recordsFeed->filling();
    }
    static bool voiding(ExceptionListPage* page) { return page->_voiding; }
    static qsizetype builtCards(ExceptionListPage* page) { return page->_recordsFeed->builtCount(); }
};
class ExceptionDetailPageProbe {
public:
    static bool idle(ExceptionDetailPage* page) { return page && !page->_loading && !page->_loadInFlight; }
    // Unlike `idle`, this does not check for null: the page must still exist.
    static bool busy(ExceptionDetailPage* page) { return page->_saving || page->_voiding; }
};
class ExceptionOptionsPageProbe {
public:
    static bool idle(ExceptionOptionsPage* page) { return page && !page->_loading && !page->_loadInFlight; }
};

// Widgets of that name still shown (a redraw hides the old ones and deletes them later).
template <typename T = QWidget>
QList<T*> shownNamed(QWidget* root, const QString& name)
{
    QList<T*> out;
    for (T* widget : root->findChildren<T*>(name)) {
        if (shownInPage(widget, root)) {
            out.append(widget);
        }
    }
    return out;
}

inline QStringList shownTexts(QWidget* root, const QString& name)
{
    QStringList out;
    for (QLabel* label : shownNamed<QLabel>(root, name)) {
        out << label->text();
    }
    return out;
}

// The requests to the NG endpoint with that action.
inline QList<FakeServer::Request> ngRequests(const FakeServer& server, const char* action)
{
    QList<FakeServer::Request> out;
    for (const FakeServer::Request& request : server.requestsTo(kExceptionPath)) {
        // A GET carries the action in its query, other methods in the body. The body is compared
        // as text, so for `void` it must hold "action":"void" with no space after the colon.
        const bool isAction = request.method == "GET"
            ? request.queryValue(QStringLiteral("action")) == QLatin1String(action)
            : request.body.contains(QByteArray("\"action\":\"") + action + '"');
        if (isAction) {
            out.append(request);
        }
    }
    return out;
}

// Answers each action of the NG endpoint with its own reply.
inline void answerNgActions(FakeServer& server, QMap<QString, FakeServer::Response> replies)
{
    // The replies are copied into the handler, which outlives this call.
    server.on("", kExceptionPath, [replies](const FakeServer::Request& request) {
        QString action = request.queryValue(QStringLiteral("action"));
        if (request.method == "POST") {
            // A JSON object without an action gives an empty name, which gets the failure reply
            // below unless the map has an entry for it.
            action = QString::fromStdString(Json::parse(request.body.toStdString()).value("action", ""));
        }
        return replies.value(action, FakeServer::Response::json(R"({"success":false})"));
    });
}

// Kept back until the test releases it; never answered when it does not.
inline FakeServer::Response heldReply(const QByteArray& body)
{
    FakeServer::Response reply = FakeServer::Response::json(body);
    reply.held = true;
    return reply;
}

struct NgScene : PageScene {
    ExceptionApi api{QStringLiteral("PHPSESSID=ng"), QStringLiteral("zh-TW")};

    template <typename Page>
    Page* push(Page* page, const QString& routeName = {})
    {
        navigator.pushDetached(page, routeName);
        return page;
    }
    template <typename Probe, typename Page>
    bool waitIdle(Page* page)
    {
        // Asks the probe again and again for up to 5 seconds while events are processed; false
        // means the page never came to rest.
        const bool done = QTest::qWaitFor([page] { return Probe::idle(page); }, 5000);
        // One more pass handles events still queued when the page turned idle, before the test
        // reads the screen.
        QCoreApplication::processEvents();
        return done;
    }
};
