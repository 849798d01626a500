#pragma once

#include <cstdint>

// Top-level window messages the host reacts to; the Win32 layer checks them against the
// SDK's WM_DWMCOLORIZATIONCOLORCHANGED and WM_FONTCHANGE.
inline constexpr std::uint32_t kColorizationChangedMessage = 0x0320;
inline constexpr std::uint32_t kFontChangeMessage = 0x001D;

enum class HostMessageAction {
    None,
    // Read the app theme again and set the title bar from it.
    Theme,
    // Fonts were installed or removed: forget what was looked up about them.
    Fonts,
};

HostMessageAction hostMessageAction(std::uint32_t messageId);
