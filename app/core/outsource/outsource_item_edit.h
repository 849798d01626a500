#pragma once

#include <QString>

#include <optional>

// What the item dialog hands back, as typed.
struct OutsourceItemEdit {
    QString vendorName;
    QString productSpec;
    QString quantity;
    QString unit;
    QString itemNote;

    // The quantity to send: the trimmed field read as a decimal integer, when it lies between 1
    // and the source quantity and the unit is not blank; none otherwise.
    std::optional<long long> checkedQuantity(long long sourceQuantity) const;
};
