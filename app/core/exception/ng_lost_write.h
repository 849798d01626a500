#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Whether an NG write whose answer was lost was applied, judged from the records the server holds
// when the order is read again. A write is never sent again on a guess: these say which it was.

// A registration as it was sent.
struct NgAddition {
    std::vector<long long> idsBefore; // the records of the order the screen held when it sent it
    std::optional<long long> runId;   // the run it was booked to, when it named one
    long long optionId = 0;
    QString optionName;
    long long quantity = 0;
};

// What a read of the order carries to judge a lost write by: its NG records, its batches; null for
// what it does not carry.
struct NgOrderHolds {
    const std::vector<Json>* records = nullptr;
    const std::vector<Json>* batches = nullptr;
};

// An NG write whose answer was lost, as the station keeps it until a read judges it: what it was
// (a registration, a void or a correction of a record, a batch's end or correction with its NG
// count), and what the user entered, as the screen names it ("刮傷 3 PCS"), to name it when it
// is settled.
struct LostNgWrite {
    enum class Kind { addition, voiding, correction, batchEnd, batchCorrection };
    Kind kind = Kind::addition;
    NgAddition addition;    // a registration's
    long long recordId = 0; // the record a void or a correction names
    long long quantity = 0; // a correction's, a batch correction's pieces
    long long batchId = 0;  // the batch a batch's end or correction names
    long long ngQty = 0;    // a batch's end's or correction's NG count
    QString name;

    static LostNgWrite added(NgAddition addition, QString name);
    static LostNgWrite voided(long long recordId, QString name);
    static LostNgWrite corrected(long long recordId, long long quantity, QString name);
    static LostNgWrite batchEnded(long long batchId, long long ngQty, QString name);
    static LostNgWrite batchCorrected(long long batchId, long long qty, long long ngQty, QString name);

    // Whether a read of the order sent after the write shows it applied, by the order's records
    // or, for a batch's write, its batches: none when the read does not carry them, so that only a
    // read that can tell settles it.
    std::optional<bool> appliedIn(const NgOrderHolds& read) const;

    Json toJson() const;
    // None when the object is no write this client kept.
    static std::optional<LostNgWrite> fromJson(const Json& object);
};

// What a read found of a lost entry, in the user's words: recorded, or not received (and so the
// user may enter it again).
QString ngEntrySettledText(bool recorded, const QString& name);
// The keys of those texts, for the screens that settle an entry.
const QStringList& ngEntrySettledTextKeys();

// The entries the records hold for a run (those `ofRun` takes), not voided, as the NG screen
// lists them ("刮傷 3 PCS"), and the line that says so where a completion asks about its NG: empty
// when there are none.
QStringList ngHeldEntries(const std::vector<Json>& records, const std::function<bool(const Json&)>& ofRun);
QString ngHeldText(const QStringList& entries);

// The ids of the records.
std::vector<long long> ngRecordIds(const std::vector<Json>& records);

// A record that was not there before the write, not voided, of the same reason and quantity, and
// of the same run where both the write and the record name one.
bool ngAdditionBooked(const std::vector<Json>& records, const NgAddition& addition);
// The record is voided.
bool ngVoidApplied(const std::vector<Json>& records, long long id);
// The record holds the corrected quantity and is not voided.
bool ngCorrectionApplied(const std::vector<Json>& records, long long id, long long quantity);
