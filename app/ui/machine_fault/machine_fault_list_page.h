#pragma once

#include "core/auth/session.h"
#include "core/machine_fault/machine_fault_api.h"
#include "ui/machine_fault/machine_fault_card.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <QCoroTask>

// What the fault screens that list records share: the session and client, the message line's
// text, opening a screen and loading again when it closes, and the deletion of a listed record
// by a manager, its card showing a progress ring meanwhile.
class MachineFaultListPage : public QWidget {
    Q_OBJECT
protected:
    explicit MachineFaultListPage(const Session& session, QWidget* parent = nullptr);

    virtual QCoro::Task<void> _load() = 0;
    virtual void _render() = 0;

    QCoro::Task<void> _openAndReload(QWidget* page);
    QCoro::Task<void> _openDetail(long long faultId);
    QCoro::Task<void> _deleteRecord(long long faultId);
    MachineFaultCard::Delete _deletion(long long faultId) const;

    const Session _session;
    const MachineFaultApi _api;
    QString _message;
    QSet<long long> _deleting;
};
