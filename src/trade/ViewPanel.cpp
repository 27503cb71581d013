/*
 * Eases a panel between hidden and shown by following an animator flag. Update moves t_ linearly
 * towards the flag's state, and Apply turns it into opacity, position and touch handling.
 */
#include "trade/ViewPanel.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace rw {

void ViewPanel::OnCreate() {
    anim_ = gameObject().GetComponent<Animator>();
    if (!anim_) anim_ = &gameObject().AddComponent<Animator>();
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<CanvasGroup>();
    // The resting place must be read before Snap, because Apply moves the panel away from it.
    rect_ = gameObject().GetComponent<RectTransform>();
    if (rect_) home_ = rect_->anchoredPosition();
    Snap();
}

void ViewPanel::Snap() {
    t_ = anim_ && anim_->GetBool(parameter) ? 1.0f : 0.0f;
    Apply();
}

void ViewPanel::Update() {
    const float target = anim_ && anim_->GetBool(parameter) ? 1.0f : 0.0f;
    if (t_ == target) return;
    // Unscaled time keeps panels moving while game time is stopped. A duration of zero or less
    // finishes in one frame.
    const float step = seconds > 0.0f ? world().time().unscaledDeltaTime / seconds : 1.0f;
    t_ = target > t_ ? std::min(target, t_ + step) : std::max(target, t_ - step);
    Apply();
}

void ViewPanel::Apply() {
    // Ease out, so the panel arrives gently.
    const float e = 1.0f - (1.0f - t_) * (1.0f - t_);
    if (group_) {
        group_->alpha = e;
        group_->blocksRaycasts = t_ >= 1.0f;
        group_->interactable = t_ >= 1.0f;
    }
    if (rect_) rect_->SetAnchoredPosition(home_ + hiddenOffset * (1.0f - e));
}

}  // namespace rw
