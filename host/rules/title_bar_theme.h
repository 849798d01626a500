#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Where Windows keeps the user's app theme (HKEY_CURRENT_USER), as a REG_DWORD.
inline constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
inline constexpr std::uint32_t kImmersiveDarkModeAttribute = 20;

// Whether the title bar should be dark, from the registry value AppsUseLightTheme: no value
// (missing, or not a DWORD) leaves the title bar as it is; 0 means dark; any other value light.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

// Reads the app theme now (every call reads afresh, so the title bar follows changes made while
// the program runs) and hands the title bar's mode to `setDark` unless it stays as it is.
void applyAppTheme(const std::function<std::optional<std::uint32_t>()>& readAppsUseLightTheme,
                   const std::function<void(bool dark)>& setDark);
