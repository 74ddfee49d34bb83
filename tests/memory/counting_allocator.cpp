// The replaced global operator new and delete of the memory tests: each block
// carries its size in front, so the bytes in use can be counted; failures are
// injected per thread.
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Room in front of each block for its size, keeping the block's alignment.
constexpr std::size_t HEADER = alignof(std::max_align_t);

thread_local long t_left = -1;     // allocations before the next failure; -1 never
thread_local bool t_once = false;  // after that failure, allocations succeed again
thread_local bool t_failed = false;
thread_local bool t_exempt = false;  // the thread that switched failOtherThreads on
std::atomic<bool> g_failOthers{false};
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

void* allocate(std::size_t n) {
    if (t_left == 0 || (g_failOthers.load(std::memory_order_relaxed) && !t_exempt)) {
        t_failed = true;
        if (t_left == 0 && t_once) t_left = -1;
        throw std::bad_alloc();
    }
    if (t_left > 0) --t_left;
    char* block = static_cast<char*>(std::malloc(n + HEADER));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = n;
    const std::size_t now = g_inUse.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block + HEADER;
}

void release(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - HEADER;
    g_inUse.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

namespace countingalloc {

void failAfter(long n, bool once) {
    t_left = n;
    t_once = once;
    t_failed = false;
}

bool failed() { return t_failed; }

void failOtherThreads(bool on) {
    t_exempt = on;
    g_failOthers.store(on);
}

std::size_t bytesInUse() { return g_inUse.load(); }
std::size_t peakBytes() { return g_peak.load(); }
void resetPeak() { g_peak.store(g_inUse.load()); }

}  // namespace countingalloc

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// A caller of the nothrow forms copes with a null result (the standard
// algorithms' temporary buffers do); no failure is injected into them.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    const long left = t_left;
    t_left = -1;
    void* p = nullptr;
    try {
        p = allocate(n);
    } catch (const std::bad_alloc&) {
    }
    t_left = left;
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
