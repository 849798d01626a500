#pragma once

#include "core/exception/ng_lost_write.h"
#include "core/net/api_client.h"
#include "core/net/json_read.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// The station's record of the NG writes whose outcome is unknown, one per work order, beside the
// session: it outlives the screen that sent the write, a sign-out and a restart (kept in the
// station's secure store until settled), and only a successful read of the order sent after the
// write settles it. While an order holds one, nothing that depends on its NG may be sent: every
// completion and NG write of the clients takes a pass only this record gives.

// A work order of one module's records on one server.
struct NgOrder {
    enum class Module { production, setup };
    Module module = Module::production;
    QString controlNo;
    QString server; // the base URL the order was read from

    // The order on the server the client talks to now.
    static NgOrder production(const QString& controlNo);
    static NgOrder setup(const QString& controlNo);
    // The order of an NG record of the NG module, by its `ng_type` ("setup" or "production");
    // none for another type.
    static std::optional<NgOrder> ofNgType(const QString& ngType, const QString& controlNo);

    // The module as the NG module names a record's type: "setup" or "production".
    QString ngType() const;

    bool operator<(const NgOrder& other) const
    {
        return std::tie(module, controlNo, server) < std::tie(other.module, other.controlNo, other.server);
    }
    bool operator==(const NgOrder& other) const = default;
};

// Proof that no NG write of the order waits for a read: what every completion and NG write of the
// clients takes. Only OrderNgLedger::pass() makes one; the client spends it as its request leaves,
// once: a pass moved from is spent.
class NgGatePass {
public:
    NgGatePass(NgGatePass&& other) noexcept
        : _order(other._order)
        , _spent(std::exchange(other._spent, true))
    {
    }
    NgGatePass& operator=(NgGatePass&& other) noexcept
    {
        _order = other._order;
        _spent = std::exchange(other._spent, true);
        return *this;
    }
    NgGatePass(const NgGatePass&) = delete;
    NgGatePass& operator=(const NgGatePass&) = delete;

    const NgOrder& order() const { return _order; }

    // A write of `of` leaves now: marked on the order, so that older reads are stale; the order's
    // control number. Throws NgGateClosed when the pass is spent (or moved from), is of another
    // order, or a write of the order was lost since it was given.
    QString leave(const NgOrder& of) &&;
    // A write that names its order by the pass leaves now for a client of `module` on the server
    // it talks to.
    QString leave(NgOrder::Module module) &&;

private:
    explicit NgGatePass(NgOrder order)
        : _order(std::move(order))
    {
    }
    friend class OrderNgLedger;

    NgOrder _order;
    bool _spent = false;
};

// A write refused before it left: an NG write of its order is of unknown outcome.
class NgGateClosed : public ApiError {
public:
    NgGateClosed();
};

// What a read found of a lost write.
struct SettledNgWrite {
    LostNgWrite write;
    bool applied = false;

    // "伺服器已收到：刮傷 3 PCS" or "伺服器沒有收到：刮傷 3 PCS，可以再登錄一次".
    QString text() const { return ngEntrySettledText(applied, write.name); }
};

// What a read found of the writes that waited, one line each: empty when none did.
QString ngSettledText(const std::vector<SettledNgWrite>& settled);

class OrderNgLedger {
    friend class NgGatePass;

public:
    using Stamp = unsigned long long;

    static inline const QString kStoreKey = QStringLiteral("tovra_ng_unknown_outcomes");

    static OrderNgLedger& instance();

    // Reads what the station kept, once: the client starts it as it starts, a call meanwhile waits
    // for that same read, and every call after it returns at once. Until it has, every order
    // counts as holding a lost write.
    QCoro::Task<void> restored();
    // Forgets what it holds in memory, as a client that starts again: the next restored() reads
    // the store.
    void restartForTests();
    // Drops what it holds of the orders on `server` (a test's new server at an address an earlier
    // one had), here and in the store.
    void forgetServerForTests(const QString& server);

    // A read of the order leaves now.
    Stamp readSent(const NgOrder& order);
    // A write of the order leaves now (or a screen over it closed): reads sent before are stale.
    Stamp writeMade(const NgOrder& order);
    // The last write of the order, 0 when none this run.
    Stamp lastWrite(const NgOrder& order) const;

    // The answer of a write of the order was lost: kept, and written to the station's store.
    void lost(const NgOrder& order, LostNgWrite write);
    // A write of the order waits for a read (or the record is not restored yet).
    bool unknown(const NgOrder& order) const;
    // A batch's end or correction of the order waits: only a read that carries the batches (the
    // work order's detail) settles it.
    bool waitsForBatches(const NgOrder& order) const;
    // What the order's records (and batches, when the read carries them), read by the read stamped
    // `read`, say of the writes lost before it left; those are settled and leave the store. A
    // batch's write waits for a read that carries the batches. An addition found not received is
    // kept to be offered again (refill()).
    std::vector<SettledNgWrite> settle(const NgOrder& order, Stamp read, const NgOrderHolds& holds);
    // A read that carries the order's records alone.
    std::vector<SettledNgWrite> settle(const NgOrder& order, Stamp read, const std::vector<Json>& records)
    {
        return settle(order, read, NgOrderHolds{&records, nullptr});
    }

    // The pass for a completion or an NG write of the order; none while a write waits.
    std::optional<NgGatePass> pass(const NgOrder& order);

    // The last addition a read found not received, for the NG screen to open filled in with; taken
    // once. An addition sent since drops it.
    std::optional<NgAddition> takeRefill(const NgOrder& order);

private:
    OrderNgLedger() = default;

    struct Kept {
        LostNgWrite write;
        Stamp sentBefore = 0; // the write left before this stamp; 0: kept from an earlier run
    };
    struct OrderState {
        Stamp lastWrite = 0;
        std::vector<Kept> lost;
        std::optional<NgAddition> refill;
    };

    QCoro::Task<void> _save();
    QCoro::Task<void> _readStore(std::shared_ptr<QPromise<void>> done, int generation);

    Stamp _clock = 0;
    bool _restored = false;
    // The read of the store under way, or done; none before the first call.
    std::optional<QFuture<void>> _restoring;
    // Counts restartForTests(): a read started before one applies nothing.
    int _generation = 0;
    std::map<NgOrder, OrderState> _orders;
};
