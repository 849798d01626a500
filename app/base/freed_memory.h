#pragma once

// Gives the memory the program has freed back to the system. The C library keeps freed blocks
// for reuse; after a screen change has freed its full-window frames and a screen's widgets,
// that is several megabytes which nothing may ask for again soon. A no-op where the C library
// cannot do it. Takes well under a millisecond.
void releaseFreedMemory();
