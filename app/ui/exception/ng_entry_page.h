#pragma once

#include "core/net/json_read.h"
#include "ui/toolkit/navigator.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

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
// and reads the order again, so the records show what the server holds while the typed input
// stays; leaving then hands the read payload back. A module's screen supplies its payload and
// requests.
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
        QString failureText;
        bool outcomeUnknown = false;

        // The server's refusal: its key's text; nothing changed.
        static WriteOutcome refused(const QString& key);
        // No readable answer: the connection's failure, never an invitation to send it again.
        static WriteOutcome lostAnswer();
    };

    QCoro::Task<bool> mayPop() override;

protected:
    NgEntryPage(Module module, QWidget* parent);

    // Renders and loads the texts and reasons; the module's screen calls it once it is built.
    void start();

    virtual QString drawingNo() const = 0;
    virtual const std::vector<Json>& ngRecords() const = 0;
    // The machine a void names when the record names none.
    virtual QString fallbackMachine() const = 0;
    virtual QCoro::Task<std::vector<Json>> fetchOptions() const = 0;
    virtual QCoro::Task<WriteOutcome> sendAdd(QString note, long long optionId, long long quantity) = 0;
    // On success the screen's payload is the reply's before it closes.
    virtual QCoro::Task<WriteOutcome> sendVoid(long long id) = 0;
    // Reads the order again and takes it over; its payload, invalid when the read failed.
    virtual QCoro::Task<QVariant> reread() = 0;
    // Rows that are not voided offer a correction: a tap on them, and an edit button where
    // the user may correct.
    virtual bool correctsRecords() const { return false; }
    virtual bool showsEditButton() const { return false; }
    virtual void correctRecord(const Json& record);

    // Sends one change of a registered record: closes with its payload (after the success text
    // when given), else shows its failure and stays. Start it only while nothing is writing.
    QCoro::Task<void> changeRecord(QCoro::Task<WriteOutcome> write, const char* successKey);
    // A registration or a record change is under way: the screen sends no other write.
    bool writing() const { return _busy || _changingRecord; }

private:
    friend class NgEntryPageProbe;

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _voidNg(Json record);
    // Shows the failure; after a lost answer reads the order again before the screen is usable.
    QCoro::Task<void> _showFailure(WriteOutcome outcome);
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
    PlainTextLabel* _reasonCaption = nullptr;
    QVBoxLayout* _reasons = nullptr;
    LabeledTextField* _quantityField = nullptr;
    LabeledTextField* _noteField = nullptr;
    QPushButton* _confirmButton = nullptr;
    QVBoxLayout* _records = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
