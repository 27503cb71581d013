/*
 * Turns trigger contacts far enough from the angler into the shared snag flag, by tag and fishing
 * mode.
 */
#include "fishing/FloatPointCollision.h"

#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"

namespace rw {

namespace {
constexpr float kSnagDistance = 10.0f;  // m: nearer shore never snags the line
}

void FloatPointCollision::Start() { fishing = world().FindObjectOfType<FishingScript>(true); }

void FloatPointCollision::OnTriggerEnter(Collider& other) {
    if (!fishing) fishing = world().FindObjectOfType<FishingScript>(true);
    if (!fishing) return;
    const float d = parts::HorizontalDistance(transform().position(), parts::Position(fishing->lineRodAttach));
    // Returning here keeps the flag as it was: a contact at 9 m neither sets nor clears a snag.
    if (d < kSnagDistance) return;
    if (other.gameObject().CompareTag("Terain") && fishing->Mode == FishingMode::Fishing) {
        FishingScript::isZaczep = true;
        parts::SetCameraEnabledByTag(world(), "FloatCamera", false);
        parts::SetCameraEnabledByTag(world(), "LureCamera", false);
    } else {
        // Any other collider, or terrain outside Fishing mode, ends an existing snag.
        FishingScript::isZaczep = false;
    }
}

}  // namespace rw
