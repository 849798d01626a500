#include "core/outsource/outsource_item_edit.h"

std::optional<long long> OutsourceItemEdit::checkedQuantity(long long sourceQuantity) const
{
    bool ok = false;
    // A text beyond the integer range reads as 0, like any other text that is no integer.
    long long value = quantity.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        value = 0;
    }
    if (value < 1 || value > sourceQuantity || unit.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value;
}
