// Counts heap allocations in a test program, so that a hot path can be shown
// to allocate nothing. Include it in exactly one source file of a test
// executable: it replaces the global operator new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace vellory::testing {
inline std::atomic<long> g_heap_allocations{0};
// Heap allocations made so far by the program.
inline long HeapAllocations() { return g_heap_allocations.load(); }
}  // namespace vellory::testing

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++vellory::testing::g_heap_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
