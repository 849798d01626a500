#pragma once

// Blocks of a megabyte and more (a full-window frame of a screen change, a decoded picture)
// are mapped on their own and go back to the system as soon as they are freed. The C library
// would otherwise, once such a block has been freed, take the later ones from its heap, where
// a freed one stays with the process for good. A no-op where the C library has no such
// setting. Called once, first thing in main().
void mapLargeBlocksOnTheirOwn();
