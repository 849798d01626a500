#pragma once

#include <QString>

#include <optional>

class NgCount;

// An NG count the rule let out: what every request that carries an NG count takes (an NG entry or
// correction, a completion, a batch's end or correction), so that no request can carry a count
// nobody judged against what was processed. Only NgCount makes one.
class NgQty {
public:
    long long value() const { return _value; }

private:
    explicit NgQty(long long value)
        : _value(value)
    {
    }
    friend class NgCount;

    long long _value = 0;
};

// What the rule found of a count: the count to send, or why it may not go.
struct NgCountRuling {
    enum class Refusal {
        none,      // the count may go
        notACount, // empty, not a whole number, below 0, or 0 where a record must keep pieces
        zero,      // 0 typed for an entry: nothing to register
        exceeds,   // more NG on the run or batch than it processed
    };
    std::optional<NgQty> count;
    Refusal refusal = Refusal::none;
};

// The rule of every write that books NG: more NG pieces on a run or a batch than it processed
// cannot be true, so the server is never left to store a count the screen knew false. It judges
// by the figure the screen read: the run's or batch's pieces (the order's quantity for setup),
// beside the NG already booked to it.
class NgCount {
public:
    // `processed` is none when what the screen read names no pieces: the server judges alone then.
    NgCount(std::optional<long long> processed, long long booked);

    // An NG entry or a record's correction as typed (white space dropped): a whole number above 0.
    // A typed 0 is `zero` for an entry, and `notACount` for a correction (a record goes to 0 by its
    // void).
    NgCountRuling entry(const QString& typed) const;
    NgCountRuling correction(const QString& typed) const;
    // The NG of a completion, a batch's end or its correction: 0 or more, as typed or as counted
    // from the records the screen read.
    NgCountRuling total(const QString& typed) const;
    NgCountRuling total(long long counted) const;

    // The NG booked with `adding` is above the pieces processed; the sum stops at the limits.
    bool exceedsProcessed(long long adding) const;
    // The most NG a write may still book: the pieces less what is booked; none when no pieces are
    // named.
    std::optional<long long> room() const;

private:
    NgCountRuling _judged(long long count) const;

    std::optional<long long> _processed;
    long long _booked = 0;
};
