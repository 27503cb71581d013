/*
 * Answers scene and catalogue questions for the fishing components, and gives a usable value when
 * the camera, the game manager or the catalogue entry is absent. The camera steps search the scene
 * anew at each call and keep nothing between calls. CatalogueView reads through the GameManager
 * singleton each time; its own World is used just for logging.
 */
#include "fishing/FishingParts.h"

#include "core/GameManager.h"
#include "platform/Camera.h"

namespace rw::parts {

void SetCameraEnabledByTag(World& world, std::string_view tag, bool on) {
    // Close-up cameras may sit on inactive objects, so search those too.
    for (Camera* cam : world.FindObjectsOfType<Camera>(true))
        if (cam->gameObject().CompareTag(tag)) cam->SetEnabled(on);
}

bool CameraEnabledByTag(World& world, std::string_view tag) {
    // The first camera found with the tag decides; others sharing the tag are not looked at.
    for (Camera* cam : world.FindObjectsOfType<Camera>(true))
        if (cam->gameObject().CompareTag(tag)) return cam->enabled();
    return false;
}

bool ScreenRay(World& world, Vec2 screenPoint, Vec3* origin, Vec3* direction) {
    Camera* cam = Camera::main(world);
    if (!cam) return false;
    const Ray r = cam->ScreenPointToRay(screenPoint);
    *origin = r.origin;
    *direction = r.direction;
    return true;
}

Vec2 WorldToScreen(World& world, Vec3 p) {
    Camera* cam = Camera::main(world);
    // Without a main camera the result is (0, 0), which a caller cannot tell from a real screen
    // point.
    if (!cam) return {};
    const Vec3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y};
}

void Vibrate(World&) {
    if (GameManager* gm = GameManager::Instance()) gm->Vibrate();
}

// Without a game manager (a bare test scene) the starter tackle's values
// apply: any fish takes the bait, no weight bonus, a size 12 hook.
float CatalogueView::BaitWeightFactor(int baitId) const {
    const GameManager* gm = GameManager::Instance();
    const auto* bait = gm ? gm->Bait(baitId) : nullptr;
    // The factor has a floor of 1: a bait with 0.4 counts as 1, one with 1.3 stays 1.3.
    return bait ? std::max(1.0f, bait->weight_factor) : 1.0f;
}

bool CatalogueView::BaitTakes(int baitId, int fishId) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return true;
    const auto* bait = gm->Bait(baitId);
    // With a manager present, an unknown bait attracts nothing.
    if (!bait) return false;
    for (const auto& f : bait->fishIdBaits)
        if (f.id == fishId) return true;
    return false;
}

float CatalogueView::HookSize(int hookId) const {
    const GameManager* gm = GameManager::Instance();
    const auto* hook = gm ? gm->Hook(hookId) : nullptr;
    return hook ? static_cast<float>(hook->size) : 12.0f;
}

float CatalogueView::FishMaxWeight(int fishId) const {
    const GameManager* gm = GameManager::Instance();
    const auto* fish = gm ? gm->Fish(fishId) : nullptr;
    if (!fish && gm) world_.log().Warning("fish id " + std::to_string(fishId) + " is not in the catalogue; check the fishery table");
    return fish ? fish->Weight.y : 1000.0f;
}

std::string CatalogueView::FishModel(int fishId) const {
    const GameManager* gm = GameManager::Instance();
    const auto* fish = gm ? gm->Fish(fishId) : nullptr;
    return fish ? fish->Model : std::string{};
}

}  // namespace rw::parts
