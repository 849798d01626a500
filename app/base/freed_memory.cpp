/*
 * Hands free glibc heap pages back through one synchronous call.
 */
#include "base/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // The 0 asks for no extra slack at the heap's top.
    malloc_trim(0);
#endif
}
