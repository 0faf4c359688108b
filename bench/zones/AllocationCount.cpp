#include "bench/zones/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> Count{0};
}

// Out of line, so that the compiler pairs no inlined malloc with a free.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++Count;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace benchalloc {

long Allocations() { return Count; }

}  // namespace benchalloc
