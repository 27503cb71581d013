#pragma once
// Base of everything the interface draws (Image, Text). Opacity is the
// product of `color.a`, the fade alpha below (driven by SetAlpha and
// CrossFadeAlpha), and every CanvasGroup above.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class RectTransform;
struct UIDrawItem;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // takes touches (and hides them from what lies below)
    // Multiplied into `color` by a Selectable's state (white = none).
    Color tint = Color::White();

    // Fade alpha, 0..1, on top of color.a.
    float GetAlpha() const;
    // Sets it at once and ends a running fade.
    void SetAlpha(float a);
    // Fades from the current alpha to `alpha` over `duration` seconds, on
    // real time with `ignoreTimeScale` (goes on while the game is paused),
    // else on game time. A duration of 0 or less applies at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool IsFading() const { return fading_; }

    RectTransform* rectTransform() const;

    // Fills the kind-specific part of a draw item.
    virtual void Describe(UIDrawItem& item) const = 0;

    void Update() override;  // advances the fade

private:
    float alpha_ = 1.0f;
    bool fading_ = false;
    bool fadeReal_ = true;
    float fadeFrom_ = 1.0f, fadeTo_ = 1.0f;
    float fadeDuration_ = 0.0f;
    double fadeStart_ = 0.0;  // s on the fade's clock
};

}  // namespace rw
