// A folder name for the running test under the system's temporary folder, made of `prefix`, this
// process's id, the test suite and the test: two runs of the same suite at the same moment (two
// build trees, or ctest running cases side by side) never share one. Nothing is created or
// removed here; the caller owns the folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace vek {

inline std::filesystem::path TestScratchDir(std::string_view prefix) {
    std::string name(prefix);
    name += '_';
    name += std::to_string(::getpid());
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += '_';
        name += info->test_suite_name();
        name += '_';
        name += info->name();
    }
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
    return std::filesystem::path(::testing::TempDir()) / name;
}

}  // namespace vek
