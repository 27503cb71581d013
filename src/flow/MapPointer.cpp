/*
 * Keeps a quest location's marker over its point on the globe and its icons true to the permit and
 * targets. LateUpdate moves the marker each frame and switches its children when the point passes
 * behind the earth; Refresh picks one of the three icons, and Select passes the tap on to the
 * quest scene.
 */
#include "flow/MapPointer.h"

#include <cmath>

#include "core/GameManager.h"
#include "flow/QuestScene.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Globe.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void MapPointer::Select() {
    world().log().Info("selected quest id: " + std::to_string(quest_id));
    if (QuestScene* q = world().FindObjectOfType<QuestScene>()) q->ShowLocationQuestPanel(quest_id);
}

void MapPointer::SetJump(bool on) {
    jump = on;
    clock_ = 0;
}

void MapPointer::Refresh() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    const bool permit = p.HasLicence(LocationID);
    const bool done = p.GetQestTargetsInLocationIsReached(country_id, quest_id);
    if (ReachedIcon) ReachedIcon->SetActive(permit && done);
    if (OpenIcon) OpenIcon->SetActive(permit && !done);
    if (LockedIcon) LockedIcon->SetActive(!permit);
}

void MapPointer::LateUpdate() {
    if (!HandleObjectMap) return;
    Camera* cam = Camera::main(world());
    if (!cam) return;
    const Vec3 p = HandleObjectMap->position();
    const Globe* g = Globe::Instance();
    const bool front = !g || g->Faces(p);
    const Vec3 s = cam->WorldToScreenPoint(p);
    clock_ += world().time().deltaTime;
    // The current location's pointer hops.
    const float hop = jump ? std::fabs(std::sin(clock_ * 5.0f)) * 14.0f : 0.0f;
    // The hop uses the absolute sine, so it stays between 0 and 14 pixels and bounces about every
    // 0.63 seconds.
    transform().SetPosition({s.x, s.y + hop, 0});
    // Round the back of the earth the pointer hides; coming back it shows its state.
    if (front == shown_) return;
    shown_ = front;
    for (Transform* c : transform().children()) c->gameObject().SetActive(front);
    // The loop has just switched on every child, so Refresh must follow to hide the icons that do
    // not apply.
    if (front) Refresh();
}

}  // namespace rw
