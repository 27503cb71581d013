/*
 * Moves a content rectangle behind a viewport by drag, wheel, glide and spring. ViewBounds and
 * ContentBounds put both boxes in the viewport's space, and CalculateOffset turns them into the
 * correction that brings the content back over the view. The pointer handlers set positions
 * directly; LateUpdate then spends or measures velocity and raises onValueChanged. OnDrag does
 * nothing until OnBeginDrag has recorded its two start points.
 */
#include "platform/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace rw {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target: from 0 towards 10 reaching 11, or from 10 towards 0
    // reaching -1. Snapping there stops the spring from swinging.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

// Pulling past the edge moves the content less and less.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // Levels off towards viewSize: a pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200,
    // about 43.
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * mathf::Sign(over);
}

}  // namespace

RectTransform* ScrollRect::View() { return viewport ? viewport : gameObject().GetComponent<RectTransform>(); }

ScrollRect::Bounds ScrollRect::ViewBounds() {
    RectTransform* v = View();
    if (!v) return {};
    Rect r = v->rect();
    return {r.Min(), r.Max()};
}

// The content's box in the viewport's space; content smaller than the view
// counts as view-sized around its pivot, so it rests instead of rattling.
ScrollRect::Bounds ScrollRect::ContentBounds() {
    RectTransform* v = View();
    if (!content || !v) return {};
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi = -lo;
    for (Vec2 c : content->GetWorldCorners()) {
        Vec3 p = v->transform().InverseTransformPoint({c.x, c.y, content->transform().position().z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Bounds view = ViewBounds();
    Vec2 centre = (lo + hi) * 0.5f, size = hi - lo;
    for (int a = 0; a < 2; ++a) {
        float excess = At(view.size(), a) - At(size, a);
        if (excess > 0.0f) {
            // The padding keeps the pivot's side in place. With a view of 0..100, content at 0..60
            // and pivot 0, the excess of 40 moves the centre from 30 to 50 and the box becomes
            // 0..100.
            At(centre, a) -= excess * (At(content->pivot(), a) - 0.5f);
            At(size, a) = At(view.size(), a);
        }
    }
    return {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns how far the content, once shifted by delta, must still move to cover the view; a
// disabled axis gives zero. With a view of 0..100 and a shifted box of 10..210 the x offset is
// -10. ContentBounds is at least view-sized, so apart from rounding only one edge per axis can
// fall short.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 lo = c.min, hi = c.max;
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        if (lo.x > view.min.x) offset.x = view.min.x - lo.x;
        else if (hi.x < view.max.x) offset.x = view.max.x - hi.x;
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        if (hi.y < view.max.y) offset.y = view.max.y - hi.y;
        else if (lo.y > view.min.y) offset.y = view.min.y - lo.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    if (!content) return;
    Vec2 now = content->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) content->SetAnchoredPosition(p);
}

bool ScrollRect::LocalPoint(PointerEventData& e, Vec2* out) {
    RectTransform* v = View();
    return v && ScreenPointToLocalPointInRectangle(*v, e.position, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    if (!LocalPoint(e, &pointerStart_)) return;
    // Drags are measured from this pair, so errors of single events do not add up.
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content || !isActiveAndEnabled()) return;
    Vec2 local;
    if (!LocalPoint(e, &local)) return;
    Vec2 position = contentStart_ + (local - pointerStart_);
    // The bounds are taken where the content is now, so the delta starts there and not at the drag
    // start.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        // The offset has already put the content on the edge; this lets it out again by the damped
        // distance. Pulled 100 past in a view of 200, the offset is -100 and the content ends
        // about 43 past.
        for (int a = 0; a < 2; ++a)
            if (At(offset, a) != 0.0f) At(position, a) -= RubberDelta(At(offset, a), At(view.size(), a));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    Vec2 d = e.scrollDelta;
    d.y = -d.y;
    if (vertical && !horizontal) {
        // A one-axis view takes the stronger wheel component, so a sideways wheel also scrolls a
        // vertical list.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    Vec2 position = content->anchoredPosition() + d * (scrollSensitivity * 20.0f);
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::OnHide() {
    dragging_ = false;
    velocity = {};
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = world().time().unscaledDeltaTime;
    // The drag speed further down divides by dt.
    if (dt <= 0.0f) return;
    Vec2 before = content->anchoredPosition();
    if (!hasPrev_) {
        prevPosition_ = before;
        hasPrev_ = true;
    }
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity != Vec2{})) {
        Vec2 position = before;
        for (int a = 0; a < 2; ++a) {
            if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
                At(velocity, a) = 0.0f;
                continue;
            }
            if (movementType == MovementType::Elastic && At(offset, a) != 0.0f) {
                float speed = At(velocity, a);
                At(position, a) = SmoothDamp(At(position, a), At(position, a) + At(offset, a), speed, elasticity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                At(velocity, a) = speed;
            } else if (inertia) {
                // Using pow makes the decay independent of frame rate: at 0.135 a speed of 1000
                // falls to about 367 after 0.5 s. The cut-off below 1 ends a tail that would
                // otherwise drag on.
                At(velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(velocity, a)) < 1.0f) At(velocity, a) = 0.0f;
                At(position, a) += At(velocity, a) * dt;
            } else {
                At(velocity, a) = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - before);
        SetContentPosition(position);
    }
    Vec2 now = content->anchoredPosition();
    if (dragging_ && inertia) {
        Vec2 v = (now - prevPosition_) / dt;
        // Blends towards the latest speed, by 0.2 for a 0.02 s frame, so one uneven frame before
        // release does not decide the fling.
        velocity = Vec2::Lerp(velocity, v, dt * 10.0f);
    }
    // Compared with the end of the last run, so drag, wheel, glide and outside changes are
    // reported together, at most once per run.
    if (now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
}

Vec2 ScrollRect::normalizedPosition() {
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = At(c.size(), a) - At(view.size(), a);
        if (hidden <= 0.0f) At(out, a) = At(view.min, a) > At(c.min, a) ? 1.0f : 0.0f;
        else At(out, a) = (At(view.min, a) - At(c.min, a)) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

void ScrollRect::SetNormalizedAxis(int axis, float v) {
    if (!content) return;
    Bounds view = ViewBounds(), c = ContentBounds();
    float hidden = At(c.size(), axis) - At(view.size(), axis);
    // Inverse of normalizedPosition: a view of 0..100 and content 300 wide hide 200, so v = 0.25
    // puts the content's low edge at -50.
    float targetMin = At(view.min, axis) - v * hidden;
    Vec2 pos = content->anchoredPosition();
    At(pos, axis) += targetMin - At(c.min, axis);
    // Written directly and not through SetContentPosition, so it also moves an axis that is locked
    // for the user. Changes of up to 0.01 are dropped.
    if (std::fabs(At(pos, axis) - At(content->anchoredPosition(), axis)) > 0.01f) content->SetAnchoredPosition(pos);
    At(velocity, axis) = 0.0f;
}

}  // namespace rw
