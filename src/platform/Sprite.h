#pragma once
// What an interface picture shows: either an authored sprite by name (the
// renderer finds it among the content pictures) or a region of a picture
// made at run time (a downloaded avatar).

#include <string>

#include "platform/Math.h"
#include "platform/Picture.h"

namespace rw {

struct Sprite {
    std::string name;        // authored sprite name, or a label for a made one
    PicturePtr picture;      // pixels of a made sprite; null for authored ones
    Rect rect;               // px within `picture`, origin lower-left; empty = all of it
    Vec2 pivot{0.5f, 0.5f};  // 0..1 within `rect`

    bool empty() const { return name.empty() && !picture; }
    bool operator==(const Sprite&) const = default;

    static Sprite Named(std::string n) {
        Sprite s;
        s.name = std::move(n);
        return s;
    }
    // A region of `picture` (clamped to it); an invalid picture gives an
    // empty sprite.
    static Sprite Create(PicturePtr picture, Rect rect, Vec2 pivot = {0.5f, 0.5f});
    // The region size in pixels, or (0, 0) when unknown (authored sprites).
    Vec2 pixelSize() const;
};

}  // namespace rw
