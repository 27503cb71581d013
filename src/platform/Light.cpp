/*
 * Keeps the world's render settings pointing at a live sun: creation claims an empty slot, and
 * destruction clears it only if this light holds it.
 */
#include "platform/Light.h"

#include "platform/GameObject.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"

namespace rw {

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnCreate() {
    auto* rs = world().services().render;
    if (rs && !rs->sun && type == Type::Directional) rs->sun = this;
}

void Light::OnDestroy() {
    auto* rs = world().services().render;
    if (rs && rs->sun == this) rs->sun = nullptr;
}

}  // namespace rw
