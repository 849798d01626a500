#pragma once

// A press acts once, on the screen it was aimed at. A click sequence is a press and the presses
// that follow it as the platform would pair them into a double click: each within the platform's
// double-click interval of the press before it (by the events' own timestamps) and within its
// double-click distance of where that press was. These are the second and third press of a double
// or triple click, however slow. A press that starts an action ends its sequence: a click
// completed on an enabled button (released over it while down), a tap on a tappable card, a
// scroll that brings an opened part into view, a page pushed or popped, a dialog opened or closed.
// The sequence's later presses and double clicks, and the releases that go with them, then reach
// nothing, whatever the screen has put under the pointer meanwhile (the same button, one swapped
// in its place, a field scrolled there). A press elsewhere, or after the interval, starts a
// sequence of its own and always arrives: ticking one box after another is no double click. A
// double click on what starts no action (a list that opens an item on a double click, a text
// field) arrives whole; so do the presses of a button that repeats while held, and a press
// dragged off its button and released outside, as neither starts an action on release.

// Starts watching the application's presses; called again, it does nothing.
void installClickSequenceGuard();
// The press under way has started an action: the rest of its sequence reaches nothing.
void endClickSequence();
