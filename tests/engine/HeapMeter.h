// The bytes the test program holds on the heap, and the most it held since
// a mark: every form of operator new and delete is replaced
// (HeapMeter.cpp) to keep the count.
#pragma once

#include <cstddef>

namespace enginetest {

// Starts a new peak at what is held now.
void MarkHeap();
// The most held since the mark, less what was held at it.
std::size_t HeapPeakSinceMark();

}  // namespace enginetest
