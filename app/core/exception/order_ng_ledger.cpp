/*
 * Keeps, per work order, the NG writes whose answer was lost, and holds back new ones until a read
 * tells what became of them. A client takes a pass from pass() and spends it with leave(), which
 * checks the order again and stamps the write. A write whose answer never came goes to lost(), and
 * settle() later compares it with what a read found. All stamps come from one counter, so reads
 * and writes can be put in order by number. lost() and settle() copy the open writes to the secure
 * store through _save().
 */
#include "core/exception/order_ng_ledger.h"

#include "core/base/fire_and_forget.h"
#include "core/net/server_config.h"
#include "core/platform/secure_store.h"

#include <QCoroFuture>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char* ngModuleName(NgOrder::Module module)
{
    return module == NgOrder::Module::setup ? "setup" : "production";
}

NgOrder ngOrderOn(NgOrder::Module module, const QString& controlNo)
{
    // Trimming and the current base URL shape the key: the same control number on another server
    // is another order.
    return NgOrder{module, controlNo.trimmed(), ServerConfig::baseUrl().toString()};
}

// The lost writes the store kept, as _save() wrote them; an entry of another shape is skipped.
std::vector<std::pair<NgOrder, LostNgWrite>> ledgerKeptWrites(const std::optional<QString>& kept)
{
    std::vector<std::pair<NgOrder, LostNgWrite>> writes;
    const std::optional<Json> list = kept ? parseJson(kept->toUtf8()) : std::nullopt;
    if (!list || !list->is_array()) {
        return writes;
    }
    for (const Json& item : *list) {
        std::optional<LostNgWrite> write = LostNgWrite::fromJson(jsonMember(item, "write"));
        const QString module = jsonText(item, "module");
        if (!write || (module != QLatin1String("production") && module != QLatin1String("setup"))) {
            continue;
        }
        // The server is taken as stored, not as set now, so a write lost against one server does
        // not block the same number on another.
        const NgOrder order{module == QLatin1String("setup") ? NgOrder::Module::setup : NgOrder::Module::production,
                            jsonText(item, "control_no"), jsonText(item, "server")};
        writes.emplace_back(order, std::move(*write));
    }
    return writes;
}

} // namespace

NgOrder NgOrder::production(const QString& controlNo)
{
    return ngOrderOn(Module::production, controlNo);
}

NgOrder NgOrder::setup(const QString& controlNo)
{
    return ngOrderOn(Module::setup, controlNo);
}

std::optional<NgOrder> NgOrder::ofNgType(const QString& ngType, const QString& controlNo)
{
    if (ngType == QLatin1String("production")) {
        return production(controlNo);
    }
    if (ngType == QLatin1String("setup")) {
        return setup(controlNo);
    }
    return std::nullopt;
}

QString NgOrder::ngType() const
{
    return QString::fromLatin1(ngModuleName(module));
}

QString ngSettledText(const std::vector<SettledNgWrite>& settled)
{
    QStringList lines;
    for (const SettledNgWrite& write : settled) {
        lines << write.text();
    }
    return lines.join(QLatin1Char('\n'));
}

NgGateClosed::NgGateClosed()
    : ApiError(QStringLiteral("system_connection_failed"), "an NG write of the order is of unknown outcome")
{
}

QString NgGatePass::leave(const NgOrder& of) &&
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    // The exchange comes first, so a refused attempt spends the pass too. The ledger is asked
    // again because a write may have been lost between pass() and this call.
    if (std::exchange(_spent, true) || !(_order == of) || ledger.unknown(_order)) {
        throw NgGateClosed();
    }
    ledger.writeMade(_order);
    ledger._orders[_order].refill.reset();
    return _order.controlNo;
}

QString NgGatePass::leave(NgOrder::Module module) &&
{
    // Built with the server of this moment: if the base URL changed since the pass was given, the
    // orders differ and leave() throws.
    const NgOrder of = ngOrderOn(module, _order.controlNo);
    return std::move(*this).leave(of);
}

OrderNgLedger& OrderNgLedger::instance()
{
    static OrderNgLedger ledger;
    return ledger;
}

QCoro::Task<void> OrderNgLedger::restored()
{
    if (_restored) {
        co_return;
    }
    if (!_restoring) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        // Set before the store read starts, so a second caller finds the future and waits on it
        // instead of reading again.
        _restoring = done->future();
        fireAndForget(_readStore(std::move(done), _generation));
    }
    // A copy, since restartForTests() may reset the member while this coroutine is suspended.
    const QFuture<void> restoring = *_restoring;
    co_await restoring;
}

QCoro::Task<void> OrderNgLedger::_readStore(std::shared_ptr<QPromise<void>> done, int generation)
{
    std::optional<QString> kept;
    try {
        kept = co_await SecureStore::instance().read(kStoreKey);
    } catch (const SecureStoreError&) {
        // Nothing could be read: the station holds nothing it knows of.
    }
    // A read that began before restartForTests() carries an old generation and must not fill the
    // cleared record; its waiters are still released below.
    if (generation == _generation) {
        _restored = true;
        for (auto& [order, write] : ledgerKeptWrites(kept)) {
            // Appended, so writes lost while the store was being read stay. Stamp 0 lies below
            // every read's stamp, as those start at 1, so the first read able to tell settles
            // them.
            _orders[order].lost.push_back(Kept{std::move(write), 0});
        }
    }
    done->finish();
}

void OrderNgLedger::restartForTests()
{
    _restored = false;
    _restoring.reset();
    ++_generation;
    _orders.clear();
}

void OrderNgLedger::forgetServerForTests(const QString& server)
{
    const auto dropped = std::erase_if(_orders, [&server](const auto& entry) { return entry.first.server == server; });
    if (dropped > 0) {
        fireAndForget(_save());
    }
}

OrderNgLedger::Stamp OrderNgLedger::readSent(const NgOrder&)
{
    // One counter serves all orders; raising it before use keeps 0 free for "no write" and
    // "earlier run".
    return ++_clock;
}

OrderNgLedger::Stamp OrderNgLedger::writeMade(const NgOrder& order)
{
    OrderState& state = _orders[order];
    state.lastWrite = ++_clock;
    return state.lastWrite;
}

OrderNgLedger::Stamp OrderNgLedger::lastWrite(const NgOrder& order) const
{
    const auto found = _orders.find(order);
    return found == _orders.end() ? 0 : found->second.lastWrite;
}

void OrderNgLedger::lost(const NgOrder& order, LostNgWrite write)
{
    OrderState& state = _orders[order];
    // The write left before anything stamped from now on.
    state.lost.push_back(Kept{std::move(write), ++_clock});
    state.refill.reset();
    fireAndForget(_save());
}

bool OrderNgLedger::unknown(const NgOrder& order) const
{
    if (!_restored) {
        return true;
    }
    const auto found = _orders.find(order);
    return found != _orders.end() && !found->second.lost.empty();
}

bool OrderNgLedger::waitsForBatches(const NgOrder& order) const
{
    const auto found = _orders.find(order);
    return found != _orders.end()
        && std::any_of(found->second.lost.begin(), found->second.lost.end(), [](const Kept& kept) {
               return kept.write.kind == LostNgWrite::Kind::batchEnd
                   || kept.write.kind == LostNgWrite::Kind::batchCorrection;
           });
}

// With a write lost at stamp 5, a read stamped 4 leaves it waiting and one stamped 6 may settle
// it. The caller must pass the stamp taken when the read was sent, not when it was answered.
std::vector<SettledNgWrite> OrderNgLedger::settle(const NgOrder& order, Stamp read, const NgOrderHolds& holds)
{
    std::vector<SettledNgWrite> settled;
    const auto found = _orders.find(order);
    if (!_restored || found == _orders.end()) {
        return settled;
    }
    OrderState& state = found->second;
    std::vector<Kept> waiting;
    for (Kept& kept : state.lost) {
        // A read that left before the write was lost, or that cannot tell, leaves it waiting.
        const std::optional<bool> applied = kept.sentBefore < read ? kept.write.appliedIn(holds) : std::nullopt;
        if (!applied) {
            waiting.push_back(std::move(kept));
            continue;
        }
        // Copied before the write is moved from below. With several additions not received, the
        // last one in the list wins.
        if (!*applied && kept.write.kind == LostNgWrite::Kind::addition) {
            state.refill = kept.write.addition;
        }
        settled.push_back(SettledNgWrite{std::move(kept.write), *applied});
    }
    state.lost = std::move(waiting);
    if (!settled.empty()) {
        fireAndForget(_save());
    }
    return settled;
}

// A pass reserves nothing: two may be given for one order, and leave() checks each again.
std::optional<NgGatePass> OrderNgLedger::pass(const NgOrder& order)
{
    if (unknown(order)) {
        return std::nullopt;
    }
    return NgGatePass(order);
}

std::optional<NgAddition> OrderNgLedger::takeRefill(const NgOrder& order)
{
    const auto found = _orders.find(order);
    if (found == _orders.end()) {
        return std::nullopt;
    }
    return std::exchange(found->second.refill, std::nullopt);
}

QCoro::Task<void> OrderNgLedger::_save()
{
    // The list is complete before the first co_await, so changes to _orders during the store call
    // cannot disturb the loops. sentBefore is left out, as its counter starts anew with each run.
    Json list = Json::array();
    for (const auto& [order, state] : _orders) {
        for (const Kept& kept : state.lost) {
            list.push_back(Json{{"module", ngModuleName(order.module)},
                                {"control_no", toStd(order.controlNo)},
                                {"server", toStd(order.server)},
                                {"write", kept.write.toJson()}});
        }
    }
    try {
        if (list.empty()) {
            co_await SecureStore::instance().remove(kStoreKey);
        } else {
            co_await SecureStore::instance().write(kStoreKey, QString::fromStdString(list.dump()));
        }
    } catch (const SecureStoreError&) {
        // Kept in memory for this run all the same.
    }
}
