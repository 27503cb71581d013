/*
 * Turns a drag into one browse step by comparing the finger's place with where it went down, both
 * as fractions of the pad.
 */
#include "trade/TouchPadShop.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace rw {

Vec2 TouchPadShop::Normalised(Vec2 screen) const {
    auto* rt = gameObject().GetComponent<RectTransform>();
    Vec2 local;
    if (!rt || !ScreenPointToLocalPointInRectangle(*rt, screen, &local)) return {};
    const Rect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return {};
    return {(local.x - r.x) / r.width, (local.y - r.y) / r.height};
}

void TouchPadShop::OnPointerDown(PointerEventData& e) {
    block = false;
    startRectTransformPosition = Normalised(e.position);
}

void TouchPadShop::OnDrag(PointerEventData& e) {
    if (block) return;
    endRectTransformPosition = Normalised(e.position);
    // From a start at 0.40 the finger must pass 0.45 or 0.35. The block is set before the
    // callback, so further drags of this touch do nothing.
    if (endRectTransformPosition.x > startRectTransformPosition.x + 0.05f) {
        block = true;
        if (onLeft) onLeft();
    } else if (endRectTransformPosition.x < startRectTransformPosition.x - 0.05f) {
        block = true;
        if (onRight) onRight();
    }
}

}  // namespace rw
