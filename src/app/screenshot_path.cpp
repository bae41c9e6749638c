/*
 * Builds the name from the local time to the second and counts a suffix up until one is free; a
 * failed check returns the current name at once, or the loop might never end.
 */
#include "app/screenshot_path.h"

#include <fmt/format.h>

#include <system_error>

namespace vek::app {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = folder / fmt::format("vek-{}-{}.png", stamp, n);
        std::error_code error;
        if (!std::filesystem::exists(candidate, error) && !error) return candidate;
        if (error) return candidate;  // the write names the folder's fault
    }
}

}  // namespace vek::app
