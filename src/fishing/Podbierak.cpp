#include "fishing/Podbierak.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace rw {

Animator* Podbierak::Anim() const { return gameObject().GetComponentInChildren<Animator>(true); }

void Podbierak::UsePodbierak() { gameObject().SetActive(true); }

void Podbierak::ReachTo(Vec3 point, float surfaceY) {
    if (!fishPoint) return;
    Transform& t = transform();
    // Aimed with the net at rest: the swing rests at the object's origin, so
    // its pose from the last landing (lifted, tilted) does not move the aim.
    const Vec3 atRest = t.TransformPoint(fishPoint->transform().localPosition);
    const Vec3 p = t.position();
    t.SetPosition({p.x + point.x - atRest.x, p.y + surfaceY - atRest.y, p.z + point.z - atRest.z});
}

void Podbierak::RemovePodbierak() {
    if (!isPodbierakInUse || !gameObject().activeInHierarchy()) return;
    if (Animator* a = Anim()) a->SetTrigger("RemoveFromWater");
    isPodbierakInUse = false;
    Schedule(3.0f, [this] { HidePodbierak(); }, "HidePodbierak");
}

void Podbierak::GettingFish() {}

void Podbierak::HidePodbierak() { gameObject().SetActive(false); }

void Podbierak::Update() {
    Animator* a = Anim();
    isPodbierakInUse = a && a->IsState("InWater");
}

}  // namespace rw
