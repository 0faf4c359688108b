/*
 * Sends the global new and delete to malloc and free and asks an optional hook before each
 * allocation. The throwing forms turn a null result into std::bad_alloc, the nothrow forms return
 * it. A hook that itself allocates with new is entered again.
 */
#include "tests/support/ReplacedNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Initialized at compile time, so allocations made by static constructors before main already find
// a valid null hook.
std::atomic<testsupport::TAllocationHook> Hook{nullptr};

void* Allocate(std::size_t n) noexcept
{
    const testsupport::TAllocationHook hook = Hook.load(std::memory_order_relaxed);
    if (hook != nullptr && !hook(n)) return nullptr;
    // malloc(0) may return null, which would look like a failed allocation, so a request for 0
    // bytes takes 1.
    return std::malloc(n != 0 ? n : 1);
}

void* AllocateOrThrow(std::size_t n)
{
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}

}  // namespace

void testsupport::SetAllocationHook(TAllocationHook hook) { Hook.store(hook, std::memory_order_relaxed); }

// Out of line, so that the compiler pairs no inlined malloc with a free.
[[gnu::noinline]] void* operator new(std::size_t n) { return AllocateOrThrow(n); }
[[gnu::noinline]] void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
