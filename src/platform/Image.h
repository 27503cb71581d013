#pragma once
// An interface picture: a sprite tinted by a colour, optionally filled
// (part of it shown, e.g. a ring indicator or a progress bar).

#include <vector>

#include "platform/Graphic.h"
#include "platform/Sprite.h"
#include "platform/UIDrawItem.h"

namespace rw {

class Image : public Graphic {
public:
    Sprite sprite;                          // empty: a plain coloured rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;                // 0..1, clamped when drawn
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: where the fill starts: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;              // Radial360 only
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixels (made sprites only).
    void SetNativeSize();

    // The visible area over `r` as a triangle fan: [0] is the fan's centre,
    // then the outline in order. Empty when nothing shows.
    std::vector<Vec2> FillFan(Rect r) const;

    void Describe(UIDrawItem& item) const override;
};

std::vector<Vec2> FillFan(Rect r, FillMethod method, float amount, int origin, bool clockwise);

}  // namespace rw
