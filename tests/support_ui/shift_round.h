#pragma once

#include "core/auth/session.h"
#include "core/outsource/outsource_order_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class Navigator;
class QWidget;

// A round of a day's shift on the shop floor against the stand-in: every module's home and its
// main screens opened one after the other from the home screen, each left once it has laid out
// its data, and a work-order label and an outsourcing voucher made as PDF. Shared by the
// benchmark's shift and the test that nothing outlives its screen.
class ShiftRound {
public:
    // One screen of the round: what builds it (the tap), its route, what is done on it once it
    // has settled (a scan, a refresh), which counts to its open, and the home's card it is reached
    // through (its module's, or the shortcut's).
    struct Screen {
        QString name;
        QString route;
        std::function<QWidget*()> build;
        std::function<void(QWidget*)> then;
        QString card;
    };

    // `navigator` shows the home screen as its first route and is the application's navigator;
    // `session` is signed in at the stand-in the client is pointed at. The workers' threads are
    // all made here and kept from then on: each keeps caches of its own (fonts), which would
    // otherwise come and go with the threads and blur the count of live objects.
    ShiftRound(Navigator& navigator, Session session);

    // Fetches what the inner screens are built from (payloads, ids); false when the stand-in
    // refused any of it. The screens work in the round's session; `reader`, when given, is the
    // account the data is fetched with, for a user who may not read all of it (only the screens
    // his home's cards reach are his to open, see `card`).
    bool prepare();
    bool prepare(const Session& reader);
    const QList<Screen>& screens() const { return _screens; }

    // What the caller watches: before the tap, once the screen is laid out with its data, and
    // once it has been left and everything it let go of is gone.
    struct Watch {
        std::function<void(const QString&)> opening;
        std::function<void(const QString&)> settled;
        std::function<void(const QString&)> left;
    };
    // Opens each screen, waits until it has settled, and goes back home. False when a screen
    // did not settle or the documents failed.
    bool run(const Watch& watch = {});

    // Taps one screen on top of the first route and waits until it has settled (and what it
    // does once settled); false when it did not.
    static bool open(Navigator& navigator, const Screen& screen);
    // Back to the first route, and everything the screens let go of gone.
    static bool leave(Navigator& navigator);

    // Until no request is in flight, no worker busy and nothing posted for a while; events are
    // handled as they come, without sleeping between passes.
    static bool settle(int timeoutMs = 20000);

private:
    bool _buildDocuments();

    Navigator& _navigator;
    Session _session;
    QList<Screen> _screens;
    std::vector<OutsourceOrderItem> _voucherItems;
};
