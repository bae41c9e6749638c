// What a failed VEK_ASSERT throws inside a test binary (the test main installs the hook). Thrown
// from a destructor or other noexcept code it ends the binary, which fails the test as loudly.
#pragma once

#include <stdexcept>

namespace vek::test {

struct AssertionFailure : std::logic_error {
    using std::logic_error::logic_error;
};

}  // namespace vek::test
