/*
 * Serves operator new from malloc and refuses chosen requests through switches that two scope
 * classes set and clear. The throwing and nothrow forms share one path, which tests the countdown
 * first, then the unwinding switch, and only then asks for memory. The switches are thread-local
 * and keep no nesting depth, so a scope must end on the thread that began it, before another of
 * its class begins.
 */
#include "AllocationFaults.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace {

thread_local bool failWhileUnwinding = false;
// Not reset between scopes, so it is a running total for the thread; the countdown's refusal is
// not added.
thread_local int refused = 0;
// Allocations on this thread until the one refused; 0 when none is to be.
thread_local int untilRefused = 0;
thread_local bool nthRefused = false;

void* Allocate(std::size_t size)
{
    // With n = 3, two calls are served and leave 1; the third reaches 0 and throws. At 0 the test
    // is skipped, so this happens once.
    if (untilRefused > 0 && --untilRefused == 0) {
        nthRefused = true;
        throw std::bad_alloc();
    }
    if (failWhileUnwinding && std::uncaught_exceptions() > 0) {
        ++refused;
        throw std::bad_alloc();
    }
    for (;;) {
        // malloc may return null for 0 bytes, which would look like exhausted memory here.
        if (void* block = std::malloc(size > 0 ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

FailAllocationsWhileUnwinding::FailAllocationsWhileUnwinding()
{
    failWhileUnwinding = true;
}

FailAllocationsWhileUnwinding::~FailAllocationsWhileUnwinding()
{
    failWhileUnwinding = false;
}

int FailAllocationsWhileUnwinding::Refused()
{
    return refused;
}

FailNthAllocation::FailNthAllocation(int n)
{
    untilRefused = n;
    nthRefused = false;
}

FailNthAllocation::~FailNthAllocation()
{
    // Disarms a count that was not used up.
    untilRefused = 0;
}

bool FailNthAllocation::Refused() const
{
    return nthRefused;
}

// Every form that pairs with free(); the aligned forms stay with the runtime, which
// pairs them itself.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
