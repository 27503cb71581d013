#include "waters/FishScene.h"

#include "platform/World.h"

namespace rw {

void FishScene::OnTriggerEnter(Collider&) { lastInside_ = world().time().fixedTime; }
void FishScene::OnTriggerStay(Collider&) { lastInside_ = world().time().fixedTime; }

void FishScene::Update() {
    // Overlaps are reported per physics step; a frame between two steps
    // still counts the body as inside.
    const Time& t = world().time();
    if (lastInside_ < 0.0 || t.fixedTime - lastInside_ > t.fixedDeltaTime * 1.5) return;
    transform().Translate(Vec3::Up() * (kLiftSpeed * t.deltaTime));
}

}  // namespace rw
