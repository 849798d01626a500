#pragma once

#include "support/fake_server.h"
#include "support/lost_answers.h"

#include <QString>
#include <QTest>

#include <initializer_list>

// The NG entry screens' writes failing, for the screens' tables of cases.

// A refusal with the server's key; `drop` resets the connection instead of answering.
inline FakeServer::Response refusedWith(const QString& key, bool drop = false)
{
    FakeServer::Response reply =
        FakeServer::Response::json(QByteArray(R"({"success":false,"message_key":")") + key.toUtf8() + "\"}");
    reply.drop = drop;
    return reply;
}

// Rows of failed NG writes: each action ("add_ng", "update_ng", "void_ng") refused with a key of
// its own, then its connection lost, which the order read again shows not received: the screen
// names the entry with "ng_entry_not_received". Columns "action", "drop" and "message" (the key).
inline void addNgFailedWriteRows(std::initializer_list<const char*> actions)
{
    struct Failure {
        const char* action;
        const char* name;
        const char* refusal;
    };
    static constexpr Failure kFailures[] = {{"add_ng", "add", "setup_ng_note_required"},
                                            {"update_ng", "correction", "prod_ng_edit_no_permission"},
                                            {"void_ng", "void", "ng_already_voided"}};
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");
    for (const char* action : actions) {
        for (const Failure& failure : kFailures) {
            if (qstrcmp(failure.action, action) == 0) {
                QTest::addRow("%s refused", failure.name)
                    << QString::fromLatin1(action) << false << QString::fromLatin1(failure.refusal);
                QTest::addRow("%s, connection lost", failure.name)
                    << QString::fromLatin1(action) << true << QStringLiteral("ng_entry_not_received");
            }
        }
    }
}

// Rows of NG writes whose answer is lost, each action in each way of lostAnswers(). Columns
// "action" and "answer".
inline void addNgLostAnswerRows(std::initializer_list<const char*> actions)
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<FakeServer::Response>("answer");
    for (const char* action : actions) {
        for (const auto& [name, answer] : lostAnswers()) {
            QTest::addRow("%s, %s", action, name) << QString::fromLatin1(action) << answer;
        }
    }
}
