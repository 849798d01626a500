/*
 * Trims a label text and caps it at 100 UTF-16 units without splitting a surrogate pair.
 */
#include "core/admin/employee_label_field.h"

namespace {
constexpr qsizetype kLabelFieldLimit = 100;
}

QString trimEmployeeLabelField(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= kLabelFieldLimit) {
        return trimmed;
    }
    // An emoji in units 100 and 101 has its high half at index 99, so the cut moves to 99 and
    // drops it whole.
    const qsizetype cut = trimmed.at(kLabelFieldLimit - 1).isHighSurrogate() ? kLabelFieldLimit - 1 : kLabelFieldLimit;
    return trimmed.left(cut);
}
