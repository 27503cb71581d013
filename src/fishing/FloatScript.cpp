#include "fishing/FloatScript.h"

#include "fishing/FishingScript.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

void FloatScript::Start() { fishing = world().FindObjectOfType<FishingScript>(true); }

void FloatScript::Update() {
    GameObject* cam = world().FindWithTag("MainCamera");
    if (!cam) return;
    // Far out the float grows, so it stays readable on a phone screen.
    const float s = mathf::Clamp(Vec3::Distance(transform().position(), cam->transform().position()), 1.0f, 5.0f);
    transform().localScale = {s, s, s};
}

}  // namespace rw
