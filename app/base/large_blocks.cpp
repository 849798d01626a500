#include "base/large_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void mapLargeBlocksOnTheirOwn()
{
#if defined(__GLIBC__)
    // Setting it also stops the library from raising it after each large block it frees.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
