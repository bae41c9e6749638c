/*
 * Sends each failed assertion through one process-wide hook that callers can swap, and aborts if
 * that hook returns.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace vek::engine {

namespace {
void DefaultHook(const char* file, int line, const char* message) {
    std::fprintf(stderr, "assertion failed at %s:%d: %s\n", file, line, message);
    std::abort();
}
AssertHook g_hook = &DefaultHook;
}  // namespace

AssertHook SetAssertHook(AssertHook hook) {
    AssertHook previous = g_hook;
    // Null puts the default back, so g_hook can be called without a test.
    g_hook = hook ? hook : &DefaultHook;
    return previous;
}

void AssertFailed(const char* file, int line, const char* message) {
    g_hook(file, line, message);
    std::abort();
}

}  // namespace vek::engine
