/*
 * Ages a groundbait patch every frame, tells whether a point lies in it, and folds a new patch
 * into those already there for the same fish.
 */
#include "waters/GroundbaitZone.h"

#include "platform/AudioSource.h"
#include "platform/World.h"

namespace rw {

bool GroundbaitZone::Contains(Vec3 point) const {
    return !destroyed() && groundbaitTimeLife >= 0.0f && Vec3::Distance(point, transform().position()) < Radius;
}

void GroundbaitZone::Start() {
    if (AudioSource* a = gameObject().GetComponent<AudioSource>()) a->Play();
    bool merged = false;
    for (GroundbaitZone* other : world().FindObjectsOfType<GroundbaitZone>()) {
        if (other == this || other->idFish != idFish) continue;
        // The other patch's radius decides, and each match gets the full time: 60 s landing where
        // 20 s remain makes 80 s.
        if (other->Radius > Vec3::Distance(other->transform().position(), transform().position())) {
            other->groundbaitTimeLife += groundbaitTimeLife;
            merged = true;
        }
    }
    if (merged) world().Destroy(gameObject());
}

void GroundbaitZone::Update() {
    groundbaitTimeLife -= world().time().deltaTime;
    if (groundbaitTimeLife < 0.0f) world().Destroy(gameObject());
}

}  // namespace rw
