/*
 * Decodes an image file through stb_image into a Picture that owns its pixels.
 */
#include "e2e/picture.h"

#include <stb_image.h>

namespace vek::e2e {

Picture LoadPicture(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    // The last 3 forces RGB output; channels only receives the file's own count.
    stbi_uc* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) {
        picture.error = file.string() + ": " + stbi_failure_reason();
        return picture;
    }
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    stbi_image_free(data);
    return picture;
}

}  // namespace vek::e2e
