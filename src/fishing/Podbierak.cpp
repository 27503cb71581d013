#include "fishing/Podbierak.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace rw {

Animator* Podbierak::Anim() const { return gameObject().GetComponent<Animator>(); }

void Podbierak::UsePodbierak() { gameObject().SetActive(true); }

void Podbierak::ReachTo(Vec3 point) {
    if (!fishPoint) return;
    Transform& t = transform();
    const Vec3 fp = fishPoint->transform().position();
    t.SetPosition(t.position() + Vec3{point.x - fp.x, 0.0f, point.z - fp.z});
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
