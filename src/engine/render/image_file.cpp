#include "engine/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace vek::engine {

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                            static_cast<size_t>(image.channels);
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != expected) {
        error = file.string() + ": no image to write";
        return false;
    }
    if (!stbi_write_png(file.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                        image.width * image.channels)) {
        error = file.string() + ": cannot write the PNG file";
        return false;
    }
    return true;
}

bool ReadImage(const std::filesystem::path& file, Image& image, std::string& error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = file.string() + ": cannot read the image (" + (reason ? reason : "unknown reason") + ")";
        return false;
    }
    image.width = width;
    image.height = height;
    image.channels = 4;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return true;
}

}  // namespace vek::engine
