// How the C library's allocator keeps memory a process frees.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vellory {

// Keeps freed memory for the allocations after it, instead of giving it
// back to the system at once. By default a large block (a prototype read
// whole, a file's pending output, a grown vector) gets pages of its own,
// which are unmapped when it is freed, and the heap's top is trimmed when
// enough of it is free; the next block then touches new pages, and every
// new page is a page fault (several microseconds each). A label run makes
// and frees such blocks file after file. Called once, at the start of the
// process; the memory kept is at most about what a run had at its peak.
inline void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // blocks up to 32 MiB from the heap
  mallopt(M_TRIM_THRESHOLD, 32 << 20);  // free room at the heap's top kept up to 32 MiB
#endif
}

// Gives the free memory the allocator keeps back to the system, once a
// large store is let go and what follows will not need as much again (the
// prefetch of a resource once its label rows are made).
inline void GiveFreedMemoryBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace vellory
