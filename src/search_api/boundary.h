// The C boundary: what an exported call does when memory runs out.
#pragma once

#include <new>

#include "search_api/request.h"

// Runs the body of an exported call; when memory runs out the call fails like
// any other ("out of memory" as the last error) instead of ending the host.
template <class Body, class Result>
Result guardedCall(Body body, Result failure) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Short enough for every standard library's in-place string buffer:
        // reporting it needs no memory.
        setError("out of memory");
        return failure;
    }
}
