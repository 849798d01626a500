#include "core/exception/ng_quantity_input.h"

#include "core/net/json_read.h"

const NgQtyInputResult NgQtyInputResult::emptyInput{NgQtyInputKind::empty, 0};
const NgQtyInputResult NgQtyInputResult::invalidInput{NgQtyInputKind::invalid, 0};
const NgQtyInputResult NgQtyInputResult::cancelInput{NgQtyInputKind::cancel, 0};

NgQtyInputResult parseNgQuantityInput(const QString& text)
{
    // QString::trimmed drops every Unicode space, U+3000 included.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return NgQtyInputResult::emptyInput;
    }
    // The same whole-number reading as the server's numeric texts.
    const std::optional<long long> value = jsonIntOpt(Json(toStd(trimmed)));
    // A server's number beyond 64 bits saturates; a typed one is a typing error.
    bool fits = false;
    trimmed.toLongLong(&fits);
    if (!value || !fits || *value < 0) {
        return NgQtyInputResult::invalidInput;
    }
    if (*value == 0) {
        return NgQtyInputResult::cancelInput;
    }
    return {NgQtyInputKind::ok, *value};
}
