/*
 * A hook set during static initialization adds each size it is handed to one atomic total, which
 * callers read before and after.
 */
#include "tests/grids/CountingNew.h"

#include "tests/support/ReplacedNew.h"

#include <atomic>

namespace {

std::atomic<std::size_t> Requested{0};

bool Count(std::size_t n)
{
    Requested += n;
    return true;
}

// From the program's start.
[[maybe_unused]] const bool Counting = (testsupport::SetAllocationHook(Count), true);

}  // namespace

std::size_t gridtest::RequestedBytes() { return Requested; }
