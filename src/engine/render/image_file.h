// Image files: PNG screenshots out, texture images in (stb_image_write, stb_image).
//
// Contract:
// - Pixels are 8-bit RGB or RGBA, rows top first, tightly packed.
// - Failures return false with an error naming the file; nothing throws. WritePng succeeds only
//   when every byte reached the file; a plain file it could not finish is removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vek::engine {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 or 4
    std::vector<uint8_t> pixels;
};

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);
/// Reads a PNG, JPEG, BMP or TGA file as RGBA.
bool ReadImage(const std::filesystem::path& file, Image& image, std::string& error);

}  // namespace vek::engine
