#pragma once

#include "core/auth/session.h"
#include "core/machine_fault/machine_fault_api.h"
#include "ui/machine_fault/machine_fault_card.h"
#include "ui/machine_fault/machine_fault_screen_frame.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <functional>

class CardFeed;
class PlainTextLabel;
class QComboBox;

// What the fault screens that list records share: the session and client, the frame, loading
// (the texts, then the screen's content, a reply overtaken by a newer load dropped), the machine
// filter, the record cards that open a record's detail, opening a screen and loading again when
// it closes, and the deletion of a listed record by a manager, its card showing a progress ring
// meanwhile.
class MachineFaultListPage : public QWidget {
    Q_OBJECT
protected:
    MachineFaultListPage(const Session& session, MachineFaultScreenFrame::Look look, QWidget* parent = nullptr);

    // A load under way: its replies count while the page is there and no newer load began.
    struct LoadTicket {
        QPointer<MachineFaultListPage> page;
        int generation = 0;
        bool current() const { return page && page->_generation == generation; }
    };

    // Not serialised: a newer load overtakes the one under way.
    QCoro::Task<void> _load();
    // Fetches the screen's content and keeps it; false when `load` is no longer current.
    virtual QCoro::Task<bool> _fetch(LoadTicket load) = 0;
    // The message shown instead of asking, when the screen's choices cannot be asked for.
    virtual QString _loadRefusal() const { return {}; }
    virtual void _render() = 0;

    // The filter's label and list at the end of the column; choosing a machine loads again.
    void _addMachineFilter();
    // All machines, then `codes`; the chosen machine stays chosen while it is offered.
    void _renderMachineFilter(const QStringList& codes, const QHash<QString, QString>& names);
    MachineFaultCard* _recordCard(const QString& title, const QStringList& lines, long long faultId,
                                  MachineFaultCard::Delete deletion);
    static PlainTextLabel* _emptyListText(const char* objectName, const char* textKey);
    // A list of cards in the column, built a screenful per turn.
    CardFeed* _addCardFeed();
    // The `count` cards `build` makes, or the empty text when there are none.
    static void _showCards(CardFeed* feed, qsizetype count, std::function<QWidget*(qsizetype)> build,
                           const char* emptyObjectName, const char* emptyTextKey);

    QCoro::Task<void> _openAndReload(QWidget* page);
    QCoro::Task<void> _openDetail(long long faultId);
    QCoro::Task<void> _deleteRecord(long long faultId);
    MachineFaultCard::Delete _deletion(long long faultId) const;

    const Session _session;
    const MachineFaultApi _api;
    MachineFaultScreenFrame _frame;
    bool _loading = true;
    QString _message;
    QString _machine;
    QSet<long long> _deleting;

private:
    int _generation = 0;
    PlainTextLabel* _machineLabel = nullptr;
    QComboBox* _machineField = nullptr;
};
