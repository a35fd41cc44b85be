/*
 * Replaces the global new and delete operators with ones built on malloc and free, so that
 * allocations can be counted and, while tracing is on, shown as stack traces. The operator new
 * forms here share Allocate, which keeps the count; the deletes just free, so the count never goes
 * down.
 */
#include "frontend/AllocationCount.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_count{0};
std::atomic<bool> g_trace{false};

void* Allocate(std::size_t size) {
  g_count.fetch_add(1, std::memory_order_relaxed);
  // The exchange turns tracing off while the trace is written, so an allocation made by the
  // backtrace calls can't trace itself without end.
  if (g_trace.exchange(false)) {
    void* frames[16];
    backtrace_symbols_fd(frames, backtrace(frames, 16), 2);
    (void)!write(2, "--\n", 3);
    g_trace = true;
  }
  return std::malloc(size ? size : 1);
}

}  // namespace

namespace lobbytest {

long AllocationCount() { return g_count.load(); }

void TraceAllocations(bool on) {
  if (on) {
    void* frames[2];
    backtrace(frames, 2);  // loads the unwinder before tracing starts
  }
  g_trace = on;
}

}  // namespace lobbytest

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
