// The heap a test reads before and after repeating what users repeat.
#pragma once

#include <malloc.h>

namespace hvt {

// Bytes the allocator has handed out and not taken back, in all its arenas and mappings.
inline long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

} // namespace hvt
