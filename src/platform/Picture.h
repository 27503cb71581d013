#pragma once
// A decoded picture in memory: 8-bit RGBA, rows top to bottom. Shared by
// the HTTP client (downloaded avatars), the interface (sprites) and the
// renderer (textures); generated icons use it too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rw {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    std::string name;           // for logs and the renderer's texture cache

    bool Valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4; }
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace rw
