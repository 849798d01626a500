#pragma once

#include <QString>

// How a typed NG quantity reads.
enum class NgQtyInputKind {
    empty,
    invalid,
    cancel, // zero: the user registers nothing
    ok,
};

struct NgQtyInputResult {
    NgQtyInputKind kind = NgQtyInputKind::empty;
    long long value = 0; // the quantity when ok, else 0

    static const NgQtyInputResult emptyInput;
    static const NgQtyInputResult invalidInput;
    static const NgQtyInputResult cancelInput;

    friend bool operator==(const NgQtyInputResult&, const NgQtyInputResult&) = default;
};

// Reads a typed quantity: white space at both ends is dropped (the ideographic space of Chinese
// input methods too); a whole number with an optional sign within 64 bits is read; negatives
// are invalid, zero cancels.
NgQtyInputResult parseNgQuantityInput(const QString& text);
