// Where a window run's F12 screenshot goes.
//
// Contract: `NextScreenshotPath` names a PNG in `folder` after the local date and time `now` and
// a counter, "vek-YYYY-MM-DD_HH-MM-SS-N.png", with the smallest N from 1 that no file in the
// folder has yet, so a screenshot never overwrites another, also several in one second.
#pragma once

#include <ctime>
#include <filesystem>

namespace vek::app {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, std::time_t now);

}  // namespace vek::app
