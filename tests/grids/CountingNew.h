// Replaced global operator new and new[] that count every byte asked of
// them (linked into one test program only).
#pragma once

#include <cstddef>

namespace gridtest {

// Bytes asked of operator new and new[] since the program started.
std::size_t RequestedBytes();

}  // namespace gridtest
