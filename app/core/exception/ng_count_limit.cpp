/*
 * Judges an NG count against the pieces processed and hands back either an NgQty or the reason it
 * may not go. Typed text is parsed first; typed and counted figures then meet in one private
 * check, which refuses a negative count before it looks at the limit.
 */
#include "core/exception/ng_count_limit.h"

#include "core/base/saturating_math.h"
#include "core/exception/ng_quantity_input.h"

NgCount::NgCount(std::optional<long long> processed, long long booked)
    : _processed(processed)
    , _booked(booked)
{
}

bool NgCount::exceedsProcessed(long long adding) const
{
    // With 10 processed and 4 booked, 6 more passes and 7 is over. With no processed figure
    // nothing is over, and the saturating sum keeps a huge count from wrapping round to a small
    // one.
    return _processed && saturatingAdd(_booked, adding) > *_processed;
}

std::optional<long long> NgCount::room() const
{
    if (!_processed) {
        return std::nullopt;
    }
    return saturatingSub(*_processed, _booked);
}

NgCountRuling NgCount::_judged(long long count) const
{
    if (count < 0) {
        return {std::nullopt, NgCountRuling::Refusal::notACount};
    }
    if (exceedsProcessed(count)) {
        return {std::nullopt, NgCountRuling::Refusal::exceeds};
    }
    return {NgQty(count), NgCountRuling::Refusal::none};
}

NgCountRuling NgCount::entry(const QString& typed) const
{
    if (parseNgQuantityInput(typed).kind == NgQtyInputKind::cancel) {
        return {std::nullopt, NgCountRuling::Refusal::zero};
    }
    return total(typed);
}

NgCountRuling NgCount::correction(const QString& typed) const
{
    NgCountRuling ruling = entry(typed);
    if (ruling.refusal == NgCountRuling::Refusal::zero) {
        ruling.refusal = NgCountRuling::Refusal::notACount;
    }
    return ruling;
}

NgCountRuling NgCount::total(const QString& typed) const
{
    const NgQtyInputResult read = parseNgQuantityInput(typed);
    switch (read.kind) {
    case NgQtyInputKind::empty:
    case NgQtyInputKind::invalid:
        return {std::nullopt, NgCountRuling::Refusal::notACount};
    // A typed 0 parses as cancel with the value 0, which is a valid total, so it goes on to the
    // check as ok does.
    case NgQtyInputKind::cancel:
    case NgQtyInputKind::ok:
        break;
    }
    return _judged(read.value);
}

NgCountRuling NgCount::total(long long counted) const
{
    return _judged(counted);
}
