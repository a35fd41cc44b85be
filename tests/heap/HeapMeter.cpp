/*
 * Measures heap use by sending the global operators new and delete through one pair of functions.
 * Held bytes are malloc's usable sizes, so a release subtracts what its allocation added. A mark
 * pulls the peak down to what is held, later allocations raise it, and the result is the
 * difference.
 */
#include "heap/HeapMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_count{0};
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_mark{0};

void* Allocate(std::size_t size) {
  g_count.fetch_add(1, std::memory_order_relaxed);
  // Asks for at least one byte, since malloc(0) may return null and look like a failure.
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  const std::size_t held = g_held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has set one as high.
  while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_held.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

namespace heapmeter {

long AllocationCount() { return g_count.load(); }

void MarkHeap() {
  g_mark = g_held.load();
  g_peak = g_mark.load();
}

std::size_t HeapPeakSinceMark() { return g_peak.load() - g_mark.load(); }

}  // namespace heapmeter

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
