// Available physical memory, used to decide whether a grid is held in memory.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of physical memory available to the program now (MemAvailable of
// the kernel; the free pages when that is not known).
std::uint64_t AvailablePhysicalMemory();

}  // namespace platform
