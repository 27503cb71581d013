#include "platform/Graphic.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace rw {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Graphic::SetAlpha(float a) {
    alpha_ = mathf::Clamp01(a);
    fading_ = false;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    alpha = mathf::Clamp01(alpha);
    if (duration <= 0.0f) {
        SetAlpha(alpha);
        return;
    }
    fadeFrom_ = GetAlpha();
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeReal_ = ignoreTimeScale;
    const Time& t = world().time();
    fadeStart_ = fadeReal_ ? t.unscaledTime : t.time;
    fading_ = true;
}

// Worked out from the clock rather than stepped, so it does not matter
// whether this graphic's Update ran before or after the one that started
// the fade.
float Graphic::GetAlpha() const {
    if (!fading_) return alpha_;
    const Time& t = world().time();
    double now = fadeReal_ ? t.unscaledTime : t.time;
    float k = float((now - fadeStart_) / fadeDuration_);
    if (k >= 1.0f) return fadeTo_;
    return mathf::Lerp(fadeFrom_, fadeTo_, k);
}

void Graphic::Update() {
    if (!fading_) return;
    float a = GetAlpha();
    const Time& t = world().time();
    double now = fadeReal_ ? t.unscaledTime : t.time;
    if (now - fadeStart_ >= fadeDuration_) {
        alpha_ = fadeTo_;
        fading_ = false;
    } else {
        alpha_ = a;
    }
}

}  // namespace rw
