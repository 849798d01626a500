#pragma once

// A click acts once, on the screen it was aimed at. A click sequence is a press and the presses
// that follow it within the platform's double-click interval (the second press of a double
// click), timed by the events' own timestamps as the platform times a double click. When a click
// pushes or pops a page or opens or closes a dialog, the navigator and the dialog helpers end its
// sequence: the sequence's later presses and double clicks, and the releases that go with them,
// reach nothing. A press after the interval starts a new sequence.

// Starts watching the application's presses; called again, it does nothing.
void installClickSequenceGuard();
// The screen has changed under the sequence under way: the rest of it reaches nothing.
void endClickSequence();
