// What the test program does on the heap: every form of operator new and
// delete is replaced (HeapMeter.cpp) to count the allocations and the bytes
// held. Linked only into the programs that measure (test_engine,
// test_frontend, bench_ReaderBench), so that the others keep the
// sanitizers' own allocator checks.
#pragma once

#include <cstddef>

namespace heapmeter {

// The number of allocations the program has made so far.
long AllocationCount();
// Starts a new peak at what is held now.
void MarkHeap();
// The most held since the mark, less what was held at it.
std::size_t HeapPeakSinceMark();

}  // namespace heapmeter
