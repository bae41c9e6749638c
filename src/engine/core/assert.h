// One assert for programming errors, with a replaceable hook.
//
// Contract: VEK_ASSERT(cond, msg) evaluates `cond` once; when it is false the installed hook is
// called with file, line and message. The default hook prints and aborts; the test runner installs
// one that throws, which fails the running test. A failed assertion never carries on: should a
// hook return, the program aborts. Authored-data errors are never asserts: content loading reports
// them with file and line.
#pragma once

namespace vek::engine {

using AssertHook = void (*)(const char* file, int line, const char* message);

/// Installs `hook` and returns the previous one.
AssertHook SetAssertHook(AssertHook hook);
[[noreturn]] void AssertFailed(const char* file, int line, const char* message);

}  // namespace vek::engine

#define VEK_ASSERT(cond, msg)                                                \
    do {                                                                     \
        if (!(cond)) ::vek::engine::AssertFailed(__FILE__, __LINE__, (msg)); \
    } while (false)
