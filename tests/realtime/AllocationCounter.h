#pragma once

// Counts heap allocations made by the current thread while a scope is alive:
// operator new in every form, and malloc, calloc and realloc where the C
// allocator can be replaced (not under AddressSanitizer, which owns it).
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    long count() const;

    static bool countsMalloc();
};
