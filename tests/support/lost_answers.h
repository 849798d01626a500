#pragma once

#include "support/fake_server.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QTest>

Q_DECLARE_METATYPE(FakeServer::Response)

// The ways the answer to a write is lost after the request went out, so that the client cannot
// tell whether the server applied it: a reset, a connection closed without a word, a reply cut
// off half-way and a reply that cannot be read.
// Given to a read, the server may count it up to three times: Qt sends a bodiless request again
// by itself when its connection breaks before the answer is read, as often as that connection
// still allows, so a test counts such reads as "at least one more", never exactly.
inline QList<QPair<const char*, FakeServer::Response>> lostAnswers()
{
    FakeServer::Response reset;
    reset.drop = true;
    FakeServer::Response hungUp;
    hungUp.hangUp = true;
    FakeServer::Response cutOff = FakeServer::Response::json(R"({"success":true,"padding":"xxxxxxxxxxxxxxxx"})");
    cutOff.dropAfterHeaders = true;
    return {{"reset", reset},
            {"hung up", hungUp},
            {"cut off", cutOff},
            {"unreadable", FakeServer::Response::text("<html>Bad gateway</html>", 200)}};
}

// Rows of a lost creation: each way the answer is lost, with the order found created on the
// look-up that follows and not found. Columns "answer" and "created".
inline void addLostCreationRows()
{
    QTest::addColumn<FakeServer::Response>("answer");
    QTest::addColumn<bool>("created");
    for (const auto& [name, answer] : lostAnswers()) {
        QTest::addRow("%s, created", name) << answer << true;
        QTest::addRow("%s, not created", name) << answer << false;
    }
}
