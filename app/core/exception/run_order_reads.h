#pragma once

#include "core/exception/ng_lost_write.h"
#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// The reads of the work order a run's screen follows. A read's answer is shown, and settles an NG
// entry whose outcome is unknown, only when it was sent after every write of the screen (or of the
// NG screen over it) and after the read whose answer was last shown: a periodic read that left
// before a write and is answered after it would put the old state back. Each read is stamped as
// its request leaves; the read that follows a write is therefore never dropped.
class RunOrderReads {
public:
    using Stamp = unsigned long long;

    // A read's request leaves now.
    Stamp readSent() { return ++_last; }
    // A write leaves now, or the NG screen over the screen closed: older reads are stale.
    void writeMade() { _staleUpTo = ++_last; }
    // Whether the answer of that read may be shown; when it may, older reads become stale.
    bool take(Stamp read);

    // The NG screen was left with the outcome of that entry unknown: a write made just now.
    void ngLost(LostNgEntry entry);
    // An NG entry waits for a read: nothing that depends on the NG may be sent.
    bool ngUnknown() const { return _lostNg.has_value(); }
    // After an answer was taken: what its records say of the entry that waited, if one did.
    std::optional<QString> settle(const std::vector<Json>& records);

private:
    Stamp _last = 0;
    Stamp _staleUpTo = 0;
    std::optional<LostNgEntry> _lostNg;
};
