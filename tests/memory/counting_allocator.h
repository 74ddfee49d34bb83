// The test binary's own global operator new: it counts the bytes in use and can
// be told to fail, so that running out of memory can be injected into a call.
#pragma once

#include <cstddef>

namespace countingalloc {

// Makes the calling thread's allocations fail (std::bad_alloc) once `n` more
// have succeeded: all of them, or with `once` only that one; a negative n
// never fails. Only the calling thread is affected.
void failAfter(long n, bool once = false);
// Whether an injected failure was thrown on this thread since failAfter.
bool failed();

// Makes every allocation of every thread except the calling one fail while on.
void failOtherThreads(bool on);

// Bytes allocated and not yet freed, by all threads; and the most of them since
// the last resetPeak.
std::size_t bytesInUse();
std::size_t peakBytes();
void resetPeak();

// Fails the calling thread's allocations after n of them for the guard's life.
struct FailAfter {
    explicit FailAfter(long n, bool once = false) { failAfter(n, once); }
    ~FailAfter() { failAfter(-1); }
    FailAfter(const FailAfter&) = delete;
    FailAfter& operator=(const FailAfter&) = delete;
};

}  // namespace countingalloc
