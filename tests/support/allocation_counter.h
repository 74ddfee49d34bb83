// A test binary's replacement of the global allocation functions, counting every
// heap allocation. Include it in exactly one source file of a test binary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_counter {
inline std::atomic<long> count{0};
// Called through a pointer so that the compiler does not pair an inlined
// free() with operator new and warn of a mismatch.
inline void (*volatile release)(void*) = std::free;

inline void* allocate(std::size_t size) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace allocation_counter

// Every plain, array and nothrow form is replaced, so that no block from the
// runtime's own operator new (a sanitizer's, say) ever reaches these deletes.
void* operator new(std::size_t size) {
    if (void* p = allocation_counter::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::allocate(size); }
void operator delete(void* p) noexcept { allocation_counter::release(p); }
void operator delete[](void* p) noexcept { allocation_counter::release(p); }
void operator delete(void* p, std::size_t) noexcept { allocation_counter::release(p); }
void operator delete[](void* p, std::size_t) noexcept { allocation_counter::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocation_counter::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allocation_counter::release(p); }
