/*
 * Turns the registry value into a title-bar mode and passes it on through callbacks, without
 * calling Windows itself.
 */
#include "rules/title_bar_theme.h"

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

void applyAppTheme(const std::function<std::optional<std::uint32_t>()>& readAppsUseLightTheme,
                   const std::function<void(bool dark)>& setDark)
{
    // Tests whether there is a mode, not its value: a light theme still calls setDark(false).
    if (const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme())) {
        setDark(*dark);
    }
}
