/*
 * Counts heap allocations made on the current thread while an AllocationScope lives: its
 * constructor zeroes a thread-local counter and turns counting on, and its destructor turns it
 * off. Replacement malloc, calloc and realloc (left out under AddressSanitizer) and the operator
 * new forms defined here each add one. operator new switches counting off around its own
 * underlying allocation so that one allocation is counted once. Frees are never counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so other threads' allocations never count. Scopes do not nest: an inner one zeroes
// the count and its destructor stops counting.
thread_local bool counting = false;
thread_local long allocations = 0;

void noteAllocation()
{
    if (counting)
        ++allocations;
}
} // namespace

AllocationScope::AllocationScope()
{
    allocations = 0;
    counting = true;
}

AllocationScope::~AllocationScope()
{
    counting = false;
}

long AllocationScope::count() const
{
    return allocations;
}

#if defined(__SANITIZE_ADDRESS__)

bool AllocationScope::countsMalloc()
{
    return false;
}

#else

extern "C"
{
    // These forward to the C library's own entry points; calling malloc here would recurse into
    // the replacement.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }
}

bool AllocationScope::countsMalloc()
{
    return true;
}

#endif

// operator new in every form; each goes through malloc, counted once here.
namespace
{
void* allocate (std::size_t size)
{
    // With counting on, new int[16] adds 1 here and the malloc below sees counting off, so the
    // total is 1, not 2.
    const bool wasCounting = counting;
    if (wasCounting)
        ++allocations;
    counting = false; // the malloc below is the same allocation
    // A zero size becomes 1, so a successful new never returns null.
    void* p = std::malloc (size == 0 ? 1 : size);
    counting = wasCounting;
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const bool wasCounting = counting;
    if (wasCounting)
        ++allocations;
    counting = false;
    void* p = nullptr;
    // posix_memalign reports failure through its return value, not errno.
    const int failed = posix_memalign (&p, (std::size_t) alignment, size == 0 ? 1 : size);
    counting = wasCounting;
    if (failed != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn bad_alloc into nullptr.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void operator delete (void* p) noexcept
{
    // Every new form allocates through malloc or posix_memalign, so free releases each.
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
