#pragma once

#include "rules/initial_window_rect.h"
#include "win32/windows_headers.h"

// The first rectangle of the main window in physical pixels, scaled by the DPI of the monitor
// nearest the logical origin (10, 10).
WindowRect initialRectOnNearestMonitor();

// Moves and sizes the outer window (frame included) to that rectangle.
bool placeOuterWindow(HWND window);
