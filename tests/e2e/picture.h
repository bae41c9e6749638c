// A screenshot read back as 8-bit RGB, for the image statistics of the end-to-end tests.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vek::e2e {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel
    std::string error;               // why the file could not be read; empty when it was

    explicit operator bool() const { return error.empty(); }
    /// The three channels of pixel (x, y); (0, 0) is the top-left corner.
    const unsigned char* At(int x, int y) const {
        return rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
};

/// Reads a PNG (or any picture stb_image reads) as RGB.
Picture LoadPicture(const std::filesystem::path& file);

}  // namespace vek::e2e
