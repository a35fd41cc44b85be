// The number of allocations the test program has made so far: every form
// of operator new is replaced (AllocationCount.cpp) to count them.
#pragma once

namespace lobbytest {

long AllocationCount();
// While set, every allocation writes a stack trace to stderr (to find one).
void TraceAllocations(bool on);

}  // namespace lobbytest
