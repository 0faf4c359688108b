/*
 * Installs a hook during static initialisation that adds one to an atomic counter at each call;
 * Allocations() reads that counter.
 */
#include "bench/zones/AllocationCount.h"

#include "tests/support/ReplacedNew.h"

#include <atomic>

namespace {

std::atomic<long> Count{0};

bool CountOne(std::size_t)
{
    ++Count;
    return true;
}

// From the program's start.
[[maybe_unused]] const bool Counting = (testsupport::SetAllocationHook(CountOne), true);

}  // namespace

namespace benchalloc {

long Allocations() { return Count; }

}  // namespace benchalloc
