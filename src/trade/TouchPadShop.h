#pragma once
// The swipe pad over the shop's stage: a swipe of more than 5 % of its
// width takes one step (to the right: the previous item; to the left: the
// next); one touch takes at most one step. The market's pad is the same
// with its own two steps.

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PointerEvents.h"

namespace rw {

class TouchPadShop : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler,
                     public IBeginDragHandler {
public:
    Vec2 startRectTransformPosition{};  // normalised 0..1 in the pad
    Vec2 endRectTransformPosition{};
    bool block = false;                 // this touch has taken its step
    std::function<void()> onLeft;       // the previous item (a swipe to the right)
    std::function<void()> onRight;      // the next item

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData&) override { block = false; }

private:
    Vec2 Normalised(Vec2 screen) const;
};

using TouchPadMarket = TouchPadShop;

}  // namespace rw
