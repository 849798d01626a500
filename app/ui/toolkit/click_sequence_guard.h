#pragma once

// A press acts once, on the screen it was aimed at. A click sequence is a press and the presses
// that follow it within the platform's double-click interval (the second and third press of a
// double or triple click), timed by the events' own timestamps as the platform times a double
// click. A press that starts an action ends its sequence: a click completed on an enabled button
// (released over it while down), a tap on a tappable card, a scroll that brings an opened part
// into view, a page pushed or popped, a dialog opened or closed. The sequence's later presses and
// double clicks, and the releases that go with them, then reach nothing, whatever the screen has
// put under the pointer meanwhile (the same button, one swapped in its place, a field scrolled
// there). A double click on what starts no action (a list that opens an item on a double click,
// a text field) arrives whole. A press after the interval starts a new sequence.

// Starts watching the application's presses; called again, it does nothing.
void installClickSequenceGuard();
// The press under way has started an action: the rest of its sequence reaches nothing.
void endClickSequence();
