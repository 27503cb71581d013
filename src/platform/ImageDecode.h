#pragma once
// Pictures from bytes (downloaded avatars, content files): PNG, JPEG, BMP
// and GIF (first frame), always decoded to 8-bit RGBA. Bytes from outside are checked against limits
// before any pixel memory is taken.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Picture.h"

namespace rw {

struct ImageLimits {
    size_t maxBytes = 4u << 20;  // encoded size; larger input is refused unread
    int maxWidth = 4096;         // px
    int maxHeight = 4096;        // px
};

// The decoded picture, or null with `error` (when given) saying why:
// empty input, too large, unknown format, damaged data.
PicturePtr DecodeImage(const void* data, size_t size, std::string* error = nullptr, const ImageLimits& limits = {},
                       std::string name = {});
inline PicturePtr DecodeImage(std::string_view bytes, std::string* error = nullptr, const ImageLimits& limits = {},
                              std::string name = {}) {
    return DecodeImage(bytes.data(), bytes.size(), error, limits, std::move(name));
}

}  // namespace rw
