/*
 * Reads the user's app theme from the registry and sets the window's title bar through DWM,
 * leaving the choice between dark and light to the rules.
 */
#include "win32/window_theme.h"

#include "rules/title_bar_theme.h"

#include <dwmapi.h>

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The RRF_RT_REG_DWORD filter makes the call fail for a value of another type, which then
    // counts as missing.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD,
                                        nullptr, &value, &size);
    if (status != ERROR_SUCCESS || size != sizeof(value)) {
        return std::nullopt;
    }
    return std::uint32_t(value);
}

void applySystemTheme(HWND window)
{
    applyAppTheme(readAppsUseLightTheme, [window](bool dark) {
        // DWM expects a four-byte BOOL here, so the one-byte bool cannot be passed directly.
        const BOOL useDarkMode = dark ? TRUE : FALSE;
        // Windows before 10 20H1 refuse the attribute; the title bar then stays light.
        DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &useDarkMode, sizeof(useDarkMode));
    });
}
