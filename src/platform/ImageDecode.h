#pragma once
// Pictures from outside (avatars fetched from addresses in server replies):
// PNG through libpng and JPEG through libjpeg-turbo, always decoded to
// 8-bit RGBA. Other formats are refused: a picture nobody here authored
// goes through no decoder but these two. Bytes are checked against the
// limits and the format's first bytes before any pixel memory is taken;
// a refused picture gives its reason and nothing else.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Picture.h"

namespace rw {

struct ImageLimits {
    size_t maxBytes = 4u << 20;  // encoded size; larger input is refused unread
    int maxWidth = 4096;         // px
    int maxHeight = 4096;        // px
    int maxJpegScans = 500;      // a progressive JPEG of thousands of scans costs minutes
};

// The decoded picture, or null with `error` (when given) saying why:
// empty input, too large, not PNG or JPEG, damaged data.
PicturePtr DecodeImage(const void* data, size_t size, std::string* error = nullptr, const ImageLimits& limits = {},
                       std::string name = {});
inline PicturePtr DecodeImage(std::string_view bytes, std::string* error = nullptr, const ImageLimits& limits = {},
                              std::string name = {}) {
    return DecodeImage(bytes.data(), bytes.size(), error, limits, std::move(name));
}

}  // namespace rw
