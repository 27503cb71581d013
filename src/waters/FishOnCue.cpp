/*
 * Watches FishManager::isCatch and, when it turns true, starts a timer that scales the label and
 * later hides it.
 */
#include "waters/FishOnCue.h"

#include <algorithm>

#include "fishing/FishManager.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

void FishOnCue::Start() {
    // A fish already hooked at start sets off no cue.
    wasHooked_ = FishManager::isCatch;
    if (label) label->SetActive(false);
}

void FishOnCue::Update() {
    const bool hooked = FishManager::isCatch;
    if (hooked && !wasHooked_) {
        shown_ = 0.0f;
        if (label) label->SetActive(true);
        if (source && clip) source->PlayOneShot(clip);
    }
    wasHooked_ = hooked;
    if (shown_ < 0.0f || !label) return;
    // Unscaled time keeps the label moving while the game clock is slowed or stopped.
    shown_ += world().time().unscaledDeltaTime;
    const float grow = popSeconds > 0.0f ? std::min(1.0f, shown_ / popSeconds) : 1.0f;
    // Springs up slightly past full size and settles.
    const float s = grow < 1.0f ? 0.6f + 0.55f * grow : 1.0f + 0.15f * std::max(0.0f, 1.0f - (shown_ - popSeconds) * 6.0f);
    label->transform().localScale = {s, s, 1};
    // Losing the fish hides the label early.
    if (shown_ >= showSeconds || !hooked) {
        label->SetActive(false);
        shown_ = -1.0f;
    }
}

}  // namespace rw
