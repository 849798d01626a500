/*
 * Reads numbers typed by the user and returns nothing, not 0, for text it refuses. "+5" is an
 * integer but no material quantity.
 */
#include "core/jobs/quantity_input.h"

#include <algorithm>

std::optional<long long> materialQtyFromInput(const QString& typed)
{
    const QString text = typed.trimmed();
    // all_of is true for an empty range, hence the separate test for emptiness.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digitsOnly) {
        return std::nullopt;
    }
    bool ok = false;
    const long long qty = text.toLongLong(&ok, 10);
    // Catches "000" and numbers too long for 64 bits.
    if (!ok || qty <= 0) {
        return std::nullopt;
    }
    return qty;
}

std::optional<long long> integerFromInput(const QString& typed)
{
    bool ok = false;
    const long long value = typed.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}
