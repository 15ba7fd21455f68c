// Checks of the invariants the code states, built in with STOWBIN_ASSERTIONS
// (the debug and sanitizer builds) and compiled out otherwise.
#pragma once

#if defined(STOWBIN_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace stowbin {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace stowbin

#define STOWBIN_ASSERT(condition) \
    ((condition) ? void(0) : ::stowbin::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define STOWBIN_ASSERT(condition) ((void)0)
#endif
