#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record_ref.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/json_read.h"
#include "ui/toolkit/navigator.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class AppNavBar;
class LabeledTextField;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;

// The NG registration of a setup or production run: one reason, a quantity and, for a reason
// marked as other, a note; below, the work order's NG records of every stage, each voidable
// when the server allows it. A done write closes the screen with the new payload; the
// quantity 0 closes it without one. A write whose answer was lost says the connection failed
// and reads the order again before anything else is sent: the records showing the write applied
// close the screen as after its success; else the screen names the entry not received, keeps the typed
// input and hands the read payload back when left. While no read has succeeded since, a press of
// the confirm button reads again instead of sending, and leaving hands back NgOutcomeUnknown. An
// entry a read found not received opens the screen again filled in. A write the server refused
// shows the refusal's own text, and the order is read again and shown as it now is (closed by
// force: nothing more is offered to book or change), the read handed back when left.
// A module's screen supplies its payload and requests.
class NgEntryPage : public QWidget, public PopGuard {
    Q_OBJECT
public:
    struct Module {
        QString language;
        QStringList textKeys;
        const char* recordsHeadingKey = nullptr;
        QString homeRoute;
    };
    // How a write ended: the payload to close with, or the text to show and whether the server
    // may have applied it all the same.
    struct WriteOutcome {
        QVariant payload; // invalid when the write failed
        QString failureKey;
        bool outcomeUnknown = false;

        // The server's refusal: its key's text; nothing changed.
        static WriteOutcome refused(const QString& key);
        // No readable answer: the connection's failure, never an invitation to send it again.
        static WriteOutcome lostAnswer();
    };

    QCoro::Task<bool> mayPop() override;

signals:
    // A read after a lost write found it applied, and the screen closes: what it said of it, for
    // the screen beneath to keep in view.
    void lostWriteFoundApplied(const QString& text);

protected:
    NgEntryPage(Module module, QWidget* parent);

    // Renders and loads the texts and reasons; the module's screen calls it once it is built.
    void start();

    // The order whose records the screen lists and writes, on the station's record of lost writes.
    virtual NgOrder ngOrder() const = 0;
    // The order is closed by force, as the screen last read it: nothing more is written on it.
    virtual bool orderClosed() const = 0;
    virtual QString drawingNo() const = 0;
    virtual const std::vector<Json>& ngRecords() const = 0;
    // The run a registration is booked to, when the screen names one.
    virtual std::optional<long long> bookedRunId() const = 0;
    // The NG count rule of an entry on the run, by the records the screen read, and the key of its
    // refusal above what the run processed.
    virtual NgCount ngCount() const = 0;
    virtual const char* ngExceedsKey() const = 0;
    // The machine a void names when the record names none.
    virtual QString fallbackMachine() const = 0;
    virtual QCoro::Task<std::vector<Json>> fetchOptions() const = 0;
    // The client enters a write whose answer was lost on the order's record itself.
    virtual QCoro::Task<WriteOutcome> sendAdd(NgGatePass order, NgQty quantity, NgAddition entry, QString note) = 0;
    // On success the screen's payload is the reply's before it closes.
    virtual QCoro::Task<WriteOutcome> sendVoid(NgGatePass order, NgRecordRef record) = 0;
    // Reads the order again and takes it over; its payload, invalid when the read failed.
    virtual QCoro::Task<QVariant> reread() = 0;
    // Rows that are not voided offer a correction: a tap on them, and an edit button where
    // the user may correct.
    virtual bool correctsRecords() const { return false; }
    virtual bool showsEditButton() const { return false; }
    virtual void correctRecord(const Json& record);

    // Sends one change of a registered record: closes with its payload (after the success text
    // when given), else shows its failure and stays; after a lost answer the records read again
    // judge it. Start it only while records may change.
    QCoro::Task<void> changeRecord(QCoro::Task<WriteOutcome> write, const char* successKey);
    // A record of the screen's order, as a void or a correction names it.
    NgRecordRef recordRef(const Json& record) const;
    // The pass for a write of the order, once the station's record is restored: none while a write
    // of it waits for a read (then the confirm button reads) or the screen went.
    QCoro::Task<std::optional<NgGatePass>> writePass();
    // A record as the list shows it: "刮傷 3 PCS".
    static QString recordTitle(const Json& record);
    // A registration or a record change is under way: the screen sends no other write.
    bool writing() const { return _busy || _changingRecord; }
    // Nothing is writing, no write's answer was lost without a read of the order since, and the
    // order is open.
    bool mayChangeRecords() const { return !writing() && !_lostWrite() && !orderClosed(); }

private:
    friend class NgEntryPageProbe;

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _voidNg(Json record);
    // A write of the order whose answer was lost, until a read of the order shows whether it was
    // applied: kept on the station's record, whichever screen lost it.
    bool _lostWrite() const { return OrderNgLedger::instance().unknown(ngOrder()); }
    enum class LostWriteEnd {
        applied,    // the screen closes as after the write's success
        notApplied, // said so: the screen may send it
        unknown,    // the read failed too: the write stays lost
    };
    // Shows the failure; after a lost answer (entered on the order's record by the client) reads
    // the order again while the caller stays busy. True when the read shows the write applied and
    // the screen closes.
    QCoro::Task<bool> _showFailure(WriteOutcome outcome);
    QCoro::Task<LostWriteEnd> _settleLostWrite();
    // After a refusal: the order read again (it may have been closed or changed meanwhile) and
    // shown as it now is, while the caller stays busy.
    QCoro::Task<void> _readAfterRefusal();
    // The confirm button's press while a write is lost: a read, never the write again.
    QCoro::Task<void> _readAfterLostWrite();
    QString _chosenReasonName() const;
    // Pops this screen with the result, when it is still the top one.
    void _close(const QVariant& result);
    void _chooseReason(const Json& option);
    void _render();
    void _renderReasons();
    void _showChosenReason();
    void _renderRecords();

    const Module _module;
    std::vector<Json> _options;
    std::optional<long long> _chosen;
    bool _other = false;
    bool _busy = false;
    bool _changingRecord = false;
    // The payload read after a lost answer: what leaving the screen hands back.
    QVariant _reread;

    AppNavBar* _bar = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _closedLine = nullptr;
    PlainTextLabel* _reasonCaption = nullptr;
    QVBoxLayout* _reasons = nullptr;
    LabeledTextField* _quantityField = nullptr;
    LabeledTextField* _noteField = nullptr;
    QPushButton* _confirmButton = nullptr;
    QVBoxLayout* _records = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};

// What the NG screen hands back when it is left while a write's answer is lost and no read of the
// order has succeeded since: the screen beneath reads the order before it sends anything that
// depends on the NG, and judges the entry by it.
struct NgOutcomeUnknown {};
