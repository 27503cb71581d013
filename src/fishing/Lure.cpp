/*
 * Moves the lure body up and down within a narrow band and decides whether a fish may take it. The
 * target height is worked out each frame from the cast state, the reel wheel and the rod's height,
 * then written to the body, and the close-up's frame is coloured by the result.
 */
#include "fishing/Lure.h"

#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/LureCamera.h"
#include "platform/Image.h"
#include "waters/SteeringWheel.h"

namespace rw {

void Lure::Start() {
    fishing = world().FindObjectOfType<FishingScript>(true);
    lure_camera = world().FindObjectOfType<LureCamera>(true);
    if (!lureAnimator) lureAnimator = gameObject().GetComponentInChildren<Animator>(true);
    if (lureChild) localPositionStart = lureChild->transform().localPosition;
}

void Lure::Update() {
    if (!fishing) fishing = world().FindObjectOfType<FishingScript>(true);
    const float dt = world().time().deltaTime;
    if (fishing && fishing->isFishingMode) {
        if (fishing->isCast) {
            // During a cast the body rises to the upper limit and cannot be taken.
            y_pos_dst = mathf::MoveTowards(y_pos_dst, kDepthLimit, lureWeightGravityUp * dt);
            isTakeRegion = false;
        } else {
            // With h at 3 m, wheel velocity 1 and a factor of 0.1, the body rises 1 x 2 x 0.1 x
            // 0.2 = 0.04 units per second; with h at 0.5 m it dives at 0.01.
            const float h = parts::Position(fishing->lineRodAttach).y - parts::Position(fishing->floatPointRope).y;
            SteeringWheel* wheel = world().FindObjectOfType<SteeringWheel>();
            const float v = wheel ? wheel->velocity : 0.0f;
            if (v > 0.0f) {
                // Reeling with the rod tip more than 1 m above the lure lifts it; lower, it dives.
                y_pos_dst = mathf::Clamp(y_pos_dst + v * (h - 1.0f) * lureWeightGravityUp * dt * 0.2f, -kDepthLimit, kDepthLimit);
            } else {
                y_pos_dst = mathf::MoveTowards(y_pos_dst, -kDepthLimit, lureWeightGravityDown * dt);
            }
            // Both bounds are exclusive, so an unset region of (0, 0) never counts as inside.
            isTakeRegion = lureTakeRegion.x < y_pos_dst && y_pos_dst < lureTakeRegion.y;
        }
        if (lureChild) lureChild->transform().localPosition.y = y_pos_dst;
    } else {
        if (lureChild) lureChild->transform().localPosition = localPositionStart;
        // Starts the next session from the upper limit.
        y_pos_dst = kDepthLimit;
    }
    if (!lure_camera) lure_camera = world().FindObjectOfType<LureCamera>(true);
    if (lure_camera && lure_camera->imgFrame) lure_camera->imgFrame->color = isTakeRegion ? Color::Green() : Color::Red();
}

}  // namespace rw
