#pragma once

// The program's icon (the drawing of the executable's icon resource) on every window; the
// taskbar and Explorer take the resource itself.
void applyTovraWindowIcon();
