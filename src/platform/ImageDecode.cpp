#include "platform/ImageDecode.h"

#include <climits>
#include <cstring>

#include <stb_image.h>

namespace rw {

PicturePtr DecodeImage(const void* data, size_t size, std::string* error, const ImageLimits& limits,
                       std::string name) {
    auto fail = [&](std::string why) -> PicturePtr {
        if (error) *error = (name.empty() ? std::string("picture") : "picture " + name) + ": " + why;
        return nullptr;
    };
    if (!data || size == 0) return fail("no data");
    if (size > limits.maxBytes || size > size_t(INT_MAX))
        return fail(std::to_string(size) + " bytes, more than the limit of " + std::to_string(limits.maxBytes));

    auto* bytes = static_cast<const stbi_uc*>(data);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels))
        return fail(std::string("not a picture in a known format (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " pixels, larger than the limit of " +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));

    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &dw, &dh, &channels, 4);
    if (!pixels) return fail(std::string("damaged picture data (") + stbi_failure_reason() + ")");
    auto pic = std::make_shared<Picture>();
    pic->width = dw;
    pic->height = dh;
    pic->name = std::move(name);
    pic->rgba.assign(pixels, pixels + size_t(dw) * size_t(dh) * 4);
    stbi_image_free(pixels);
    if (error) error->clear();
    return pic;
}

}  // namespace rw
