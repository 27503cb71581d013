/*
 * Turns its object to face a target each frame while the roll eases from the start pose's up to
 * the world's up.
 */
#include "fishing/LookAtObject.h"

#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void LookAtObject::Start() { m_OriginalRotation = transform().localRotation; }

void LookAtObject::Update() {
    if (!m_Target) return;
    // FollowStep reads transform().up(), so the start pose must be restored first; otherwise each
    // blend would build on the last frame's result.
    transform().localRotation = m_OriginalRotation;
    FollowStep(*m_Target, world().time().deltaTime * m_FollowSpeed);
}

void LookAtObject::FollowStep(const Transform& target, float amount) {
    Vec3 dir = target.position() - transform().position();
    if (dir.SqrMagnitude() < 1e-10f) return;
    // At a follow speed of 1 the blend completes after one second.
    upBlend_ = mathf::Clamp01(upBlend_ + amount);
    Vec3 startUp = transform().up();
    Vec3 up = Vec3::Lerp(startUp, Vec3::Up(), upBlend_).Normalized();
    // An up parallel to the view would leave the roll undefined.
    if (up.SqrMagnitude() < 1e-6f || std::fabs(Vec3::Dot(up, dir.Normalized())) > 0.999f) up = Vec3::Up();
    if (std::fabs(Vec3::Dot(up, dir.Normalized())) > 0.999f) up = Vec3::Forward();
    transform().SetRotation(Quat::LookRotation(dir, up));
}

}  // namespace rw
