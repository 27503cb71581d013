/*
 * Runs the notice's fades over its own image, the icon and the count together, skipping those that
 * are missing; the own image's opacity decides when the fade out is due.
 */
#include "trade/ButtonAddSubPanel.h"

#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

void ButtonAddSubPanel::Fade(float alpha, float seconds) {
    Graphic* parts[] = {gameObject().GetComponent<Image>(), itemImage, itemCountText};
    for (Graphic* g : parts)
        if (g) {
            if (seconds <= 0.0f) g->SetAlpha(alpha);
            else g->CrossFadeAlpha(alpha, seconds, false);
        }
}

void ButtonAddSubPanel::Start() {
    Fade(0.0f, 0.0f);
    Schedule(0.5f, [this] { Fade(1.0f, 0.5f); }, "FadeIn");
}

void ButtonAddSubPanel::Update() {
    // A one-time latch: without it, later frames at full opacity would schedule the fade out
    // again.
    if (isFadeOut) return;
    Image* own = gameObject().GetComponent<Image>();
    if (!own || own->GetAlpha() < 1.0f) return;
    isFadeOut = true;
    Schedule(1.0f, [this] { Fade(0.0f, 1.0f); }, "FadeOut");
}

}  // namespace rw
