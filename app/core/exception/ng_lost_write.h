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

// An NG write whose answer was lost: how the records read again judge it, and what the user entered,
// as the NG screen lists it ("刮傷 3 PCS"), to name it when it is settled.
struct LostNgEntry {
    std::function<bool(const std::vector<Json>& records)> applied;
    QString name;
};

// What a read found of a lost entry, in the user's words: recorded, or not received (and so the
// user may enter it again).
QString ngEntrySettledText(bool recorded, const QString& name);
// The keys of those texts, for the screens that settle an entry.
const QStringList& ngEntrySettledTextKeys();

// The ids of the records.
std::vector<long long> ngRecordIds(const std::vector<Json>& records);

// A record that was not there before the write, not voided, of the same reason and quantity, and
// of the same run where both the write and the record name one.
bool ngAdditionBooked(const std::vector<Json>& records, const NgAddition& addition);
// The record is voided.
bool ngVoidApplied(const std::vector<Json>& records, long long id);
// The record holds the corrected quantity and is not voided.
bool ngCorrectionApplied(const std::vector<Json>& records, long long id, long long quantity);
