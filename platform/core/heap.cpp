#include "platform/core/heap.h"
#include <malloc.h>

namespace heap {

void keepFreedMemory()
{
    // M_TRIM_THRESHOLD also stops glibc from moving the threshold by itself; the
    // mmap threshold stays at its default, so a single very large block still goes
    // back to the system when it is freed.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

}  // namespace heap
