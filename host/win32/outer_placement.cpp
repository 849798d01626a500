/*
 * Finds the DPI of the monitor where the window will open, scales the first rectangle by it and
 * applies that to the native window.
 */
#include "win32/outer_placement.h"

#include <shellscalingapi.h>

WindowRect initialRectOnNearestMonitor()
{
    const WindowRect logical = initialWindowRect(kBaseDpi);
    const HMONITOR monitor = MonitorFromPoint(POINT{logical.x, logical.y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        dpiX = 0; // counts as 100 %
    }
    // At 144 DPI this gives origin (15, 15) and size 1920 x 1080.
    return initialWindowRect(dpiX);
}

bool placeOuterWindow(HWND window)
{
    const WindowRect rect = initialRectOnNearestMonitor();
    // SWP_NOZORDER makes Windows ignore the null insert-after handle, and SWP_NOACTIVATE keeps the
    // focus where it is.
    return SetWindowPos(window, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE)
        != FALSE;
}
