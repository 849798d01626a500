#pragma once

#include <QString>

// The organisation or job title as a badge label takes it: trimmed, then cut to 100 UTF-16
// units, one fewer where the cut would split a surrogate pair.
QString trimEmployeeLabelField(const QString& text);
