#pragma once

// The main window's outer rectangle in physical pixels when it first opens.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect&) const = default;
};

// Windows' reference DPI, 100 %.
inline constexpr unsigned kBaseDpi = 96;

// Origin (10, 10) and size 1280 x 720 scaled by dpi / 96, each product truncated toward zero.
// A DPI of 0 (the monitor could not be asked) counts as 96.
WindowRect initialWindowRect(unsigned dpi);
