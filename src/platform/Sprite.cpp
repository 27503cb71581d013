#include "platform/Sprite.h"

#include <algorithm>

namespace rw {

Sprite Sprite::Create(PicturePtr picture, Rect rect, Vec2 pivot) {
    Sprite s;
    if (!picture || !picture->Valid()) return s;
    const float w = float(picture->width), h = float(picture->height);
    if (rect.width <= 0.0f || rect.height <= 0.0f) rect = {0, 0, w, h};
    // Keep the region inside the picture: a server picture smaller than the
    // asked square gives what it has instead of reading past its pixels.
    float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, w), y1 = std::clamp(rect.y + rect.height, 0.0f, h);
    if (x1 <= x0 || y1 <= y0) return s;
    s.name = picture->name;
    s.picture = std::move(picture);
    s.rect = {x0, y0, x1 - x0, y1 - y0};
    s.pivot = pivot;
    return s;
}

Vec2 Sprite::pixelSize() const {
    if (!picture) return {};
    if (rect.width > 0.0f && rect.height > 0.0f) return {rect.width, rect.height};
    return {float(picture->width), float(picture->height)};
}

}  // namespace rw
