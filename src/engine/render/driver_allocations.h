// Marks a stretch of code whose heap allocations belong to the GL driver.
//
// Mesa (loaded by SDL) keeps some allocations made while contexts are created and used until the
// process ends, and unloads its code first, so the leak checker of sanitizer builds cannot even
// name them. While a `DriverAllocations` lives, allocations on this thread are not reported as
// leaks; everything else the sanitizers check is unchanged. Outside sanitizer builds it is empty.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vek::engine {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

}  // namespace vek::engine
