#include "core/base/large_allocations.h"

// Any header of the C library says whether it is glibc; without one, __GLIBC__ is not defined
// yet and the call would do nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void giveLargeAllocationsBack()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlockBytes = 1024 * 1024;
    // A limit set by hand is never raised again; the heap's own give-back threshold stays at
    // its default with it.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}
