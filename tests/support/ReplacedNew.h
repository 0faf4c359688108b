// The global operator new and delete replaced, every form of them, by
// malloc and free with a hook that sees each allocation first: for the test
// and benchmark programs that count allocations or make them fail. Linked
// (ReplacedNew.cpp) into such a program only.
//
// Every form is replaced so that each allocation and its release meet the
// same allocator: the standard library takes its temporary buffers (of
// std::stable_sort, for one) from the nothrow form and gives them back by
// the sized delete, and a sanitizer's allocator, which serves the forms left
// unreplaced, takes a block of malloc handed to it for a mismatch.
#pragma once

#include <cstddef>

namespace testsupport {

// Sees the bytes of every allocation before it is made; false fails it (the
// throwing forms throw std::bad_alloc, the nothrow forms give nullptr).
using TAllocationHook = bool (*)(std::size_t bytes);

// Puts `hook` in place of the one before (none: every allocation is made).
void SetAllocationHook(TAllocationHook hook);

}  // namespace testsupport
