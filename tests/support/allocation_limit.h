#pragma once

// Running out of memory on demand: every allocation above a limit a test
// sets fails, as it would on a machine without the memory. The header
// replaces the global allocation functions, so exactly one file of a test
// program includes it, and that program is its own (never one whose other
// tests must allocate freely).

#include <cstddef>
#include <cstdlib>
#include <new>

namespace titrex::testing {

inline std::size_t g_allocationLimit = static_cast<std::size_t>(-1);

inline void* allocateWithinLimit(std::size_t size) {
    if (size > g_allocationLimit) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// Allocations above `bytes` fail while it lives.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { g_allocationLimit = bytes; }
    ~AllocationLimit() { g_allocationLimit = static_cast<std::size_t>(-1); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace titrex::testing

void* operator new(std::size_t size) { return titrex::testing::allocateWithinLimit(size); }
void* operator new[](std::size_t size) { return titrex::testing::allocateWithinLimit(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return titrex::testing::allocateWithinLimit(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
