/*
 * Moves images between memory and disk through the stb libraries. WritePng checks the image,
 * encodes it completely in memory and only then opens the file, so an encoding failure leaves an
 * existing file untouched. ReadImage decodes to four channels and copies the pixels into the
 * caller's image, which stays unchanged when decoding fails.
 */
#include "engine/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace vek::engine {

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    const size_t expected =
        static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * static_cast<size_t>(image.channels);
    // The size must match exactly, since the encoder reads height rows of width * channels bytes:
    // a 2 x 2 RGB image needs 12.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != expected) {
        error = file.string() + ": no image to write";
        return false;
    }
    std::string png;
    // It captures nothing, so it converts to the C callback stb expects; the string travels
    // through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, image.channels, image.pixels.data(),
                                image.width * image.channels)) {
        error = file.string() + ": cannot encode the PNG image";
        return false;
    }
    // Every write and the close are checked: a full disk must not pass for a written picture.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so the state is tested only afterwards.
        out.close();
        if (!out.fail()) return true;
        // A cut picture is worse than none; a device or anything else that is not a plain file stays.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    }
    error = file.string() + ": cannot write the PNG file";
    return false;
}

bool ReadImage(const std::filesystem::path& file, Image& image, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The final 4 forces RGBA output, while `channels` receives the file's own count; an RGB file
    // reports 3 but still yields 4 bytes per pixel.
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
