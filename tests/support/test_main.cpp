// The main of every test binary: a failed VEK_ASSERT fails the running test instead of aborting
// the whole binary, and a test can expect one with EXPECT_THROW(..., vek::test::AssertionFailure).
#include "support/assertion_failure.h"

#include "engine/core/assert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

[[noreturn]] void FailTheTest(const char* file, int line, const char* message) {
    throw vek::test::AssertionFailure(std::string(file) + ":" + std::to_string(line) +
                                      ": assertion failed: " + message);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    vek::engine::SetAssertHook(&FailTheTest);
    return RUN_ALL_TESTS();
}
