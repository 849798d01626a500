#pragma once

#include <QString>

// A typed order quantity: the trimmed text as a whole decimal number with an optional sign;
// anything else (a decimal, letters, nothing, a number beyond 64 bits) counts as 0.
long long orderQuantityFromText(const QString& text);
