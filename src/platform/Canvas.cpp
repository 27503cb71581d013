/*
 * Sizes a root canvas so that its layout units fill the screen. SetScreenSize stores the size and
 * runs Apply, which scales the transform by scaleFactor and sets the rectangle to the screen size
 * divided by it; a nested canvas is left alone. OnCreate does the same with the input's size,
 * after registering with the interface system.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw {

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen_.x <= 0.0f || screen_.y <= 0.0f)
        return 1.0f;
    if (scaleMode == ScaleMode::Expand)
        return std::min(screen_.x / referenceResolution.x, screen_.y / referenceResolution.y);
    float lw = std::log2(screen_.x / referenceResolution.x);
    float lh = std::log2(screen_.y / referenceResolution.y);
    // Blending logs weighs doubling and halving alike: 2560x720 over 1280x720 has logs 1 and 0, so
    // a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(mathf::LerpUnclamped(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    // Starts at the parent, since a search from here would find this canvas itself.
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

RectTransform& Canvas::rectTransform() { return EnsureRectTransform(gameObject()); }

void Canvas::SetScreenSize(Vec2 pixels) {
    if (pixels.x < 1.0f) pixels.x = 1.0f;
    if (pixels.y < 1.0f) pixels.y = 1.0f;
    screen_ = pixels;
    Apply();
}

void Canvas::Apply() {
    if (!isRootCanvas()) return;
    RectTransform& rt = rectTransform();
    Transform& t = transform();
    const float s = scaleFactor();
    const Vec2 centre = screen_ * 0.5f;
    const Vec2 units = screen_ / s;
    t.localRotation = Quat::Identity();
    t.localScale = {s, s, 1.0f};
    // Written only on a difference, as Apply runs again for each SetScreenSize.
    if (rt.pivot() != Vec2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
    if (rt.anchorMin() != Vec2{} || rt.anchorMax() != Vec2{} || rt.sizeDelta() != units ||
        rt.anchoredPosition() != centre)
        rt.SetPlacement({}, {}, centre, units);
}

void Canvas::OnCreate() {
    Services& sv = world().services();
    if (sv.input) screen_ = sv.input->screenSize();
    if (sv.ui && !registered_) {
        sv.ui->Register(*this);
        registered_ = true;
    }
    Apply();
}

void Canvas::OnDestroy() {
    if (registered_ && world().services().ui) world().services().ui->Unregister(*this);
    registered_ = false;
}

}  // namespace rw
