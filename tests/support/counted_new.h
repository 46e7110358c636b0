// The test program's own allocation functions (counted_new.cpp) let a test fail any one
// allocation of a run through World::failingAllocation.
#pragma once

#include <cstddef>

namespace mevrolxx::testing {

// Whether this program's own operator new is in use, the one that asks the in-memory platform;
// valgrind puts its own in place, and a test that fails allocations then has nothing to fail.
bool allocationsCanFail();

// The size asked for by the last allocation that was made to fail; 0 before any.
std::size_t lastFailedSize();

}  // namespace mevrolxx::testing
