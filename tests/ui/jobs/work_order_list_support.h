#pragma once

#include "support/api_paths.h"
#include "support/fake_server.h"
#include "ui/jobs/work_order_card.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <memory>

// What the search and records list tests read off a screen of work-order cards.

// The cards still shown (a redraw deletes the old ones later).
inline QList<WorkOrderCard*> shownWorkOrderCards(QWidget* page)
{
    QList<WorkOrderCard*> out;
    for (WorkOrderCard* card : page->findChildren<WorkOrderCard*>()) {
        if (!card->isHidden()) {
            out.append(card);
        }
    }
    return out;
}

inline QStringList cardTexts(WorkOrderCard* card)
{
    QStringList out;
    for (QLabel* label : card->findChildren<QLabel*>(QStringLiteral("cardLine"))) {
        out << label->text();
    }
    return out;
}

// The confirmation dialog shown now; null when none.
inline QDialog* shownConfirmDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("confirmDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Waits for the confirmation and answers it; false when none came.
inline bool answerConfirmDialog(bool confirm)
{
    if (!QTest::qWaitFor([] { return shownConfirmDialog() != nullptr; }, 3000)) {
        return false;
    }
    QDialog* dialog = shownConfirmDialog();
    dialog->findChild<QPushButton*>(confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"))
        ->click();
    return true;
}

// The list of the search and records tests once the order C1 (id 42) is deleted.
inline const QByteArray kJobsAfterDeletingC1 = R"({"status":"ok","success":true,"jobs":[{"id":43,"control_no":"C2"}]})";

// A list (`listPath`) that answers `before` until a deletion reaches the server and `after` from
// then on, and whose second read's answer is kept back until the test releases it
// (FakeServer::releaseHeld): a read that was answered as of before a deletion that ended meanwhile.
inline void scriptAReadOvertakenByADeletion(FakeServer& server, const QString& listPath, const QByteArray& before,
                                            const QByteArray& after)
{
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto reads = std::make_shared<std::atomic<int>>(0);
    server.on("GET", listPath, [deleted, reads, before, after](const FakeServer::Request&) {
        FakeServer::Response answer = FakeServer::Response::json(*deleted ? after : before);
        answer.held = ++*reads == 2;
        return answer;
    });
    server.on("POST", kDeleteJobApiPath, [deleted](const FakeServer::Request&) {
        *deleted = true;
        return FakeServer::Response::json(R"({"success":true})");
    });
}
