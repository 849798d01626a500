#pragma once

// A wheel turn changes only the value the user picked: over a combo box, spin box, date or time
// field or slider that has no focus it changes nothing and scrolls the page under it instead.
// These controls take the focus from a click or Tab, no longer from the wheel. Installed once on
// the application; every screen gets it.
void installWheelFocusGuard();
