#pragma once

#include <optional>

// The unified ideograph that a CJK radical (CJK Radicals Supplement or Kangxi Radicals) looks
// like, e.g. 長 for ⻑ U+2ED1; none for other characters and for radicals without one.
std::optional<char32_t> unifiedIdeographOfRadical(char32_t radical);
