/*
 * Sets how much of the menu's underwater scenery is active for the graphics level, applying the
 * level to the engine first.
 */
#include "flow/OptimizeMainScene.h"

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Terrain.h"
#include "platform/World.h"

namespace rw {

void OptimizeMainScene::setUnderwaterQuality() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PlayerData& p = gm->PlayerData_;
    p.SetGraphicsQuality();
    int first = -1;  // shown from this index on
    switch (p.graphic_level) {
        case 0: first = 6; break;
        case 1: first = 5; break;
        case 2: first = 3; break;
        case 3: first = 0; break;
        // An unknown level leaves scenery and terrain as the scene set them.
        default: return;
    }
    for (int i = 0; i < 6; ++i)
        if (GameObject* o = mainObjectUnderwater[static_cast<size_t>(i)]) o->SetActive(i >= first);
    // At level 0 no index reaches 6, so all scenery is off and the terrain keeps its distances.
    if (first == 6) return;
    if (Terrain* t = world().FindObjectOfType<Terrain>()) {
        t->basemapDistance = 25.0f;
        t->detailObjectDistance = 10.0f;
        t->treeBillboardDistance = 10.0f;
        t->treeDistance = 10.0f;
    }
}

}  // namespace rw
