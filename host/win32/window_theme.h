#pragma once

#include "win32/windows_headers.h"

#include <cstdint>
#include <optional>

// The user's AppsUseLightTheme, read afresh; none when it is missing or not a DWORD.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Makes the window's title bar dark or light after the user's app theme; an unreadable
// value leaves it as it is.
void applySystemTheme(HWND window);
