// Counts every byte asked of the global operator new, in any of its forms
// (tests/support/ReplacedNew.h; linked into one test program only).
#pragma once

#include <cstddef>

namespace gridtest {

// Bytes asked of operator new and new[] since the program started.
std::size_t RequestedBytes();

}  // namespace gridtest
