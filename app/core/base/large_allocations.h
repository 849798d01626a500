#pragma once

// Blocks of a megabyte or more (the window-sized pictures of a screen change's fade, decoded
// images) get memory of their own that goes back to the system when they are freed, as the
// Windows heap does with large blocks. Left to itself, glibc raises that limit to the largest
// block freed so far, so the next such blocks stay in its heap, which it then keeps: megabytes
// more for a client that is open all day. Call once, before the application starts; where the
// C library is not glibc it does nothing.
void giveLargeAllocationsBack();
