#pragma once

#include <optional>
#include <string>
#include <string_view>

// DPAPI for the current Windows user: bytes sealed here open only for the same user (and the
// same entropy). None when Windows refuses.
// The input is read in place, so no copy of a secret is left behind.
std::optional<std::string> protectForCurrentUser(std::string_view plain, std::string_view entropy);
std::optional<std::string> unprotectForCurrentUser(std::string_view sealed, std::string_view entropy);
