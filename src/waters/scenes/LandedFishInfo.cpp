/*
 * Rewrites the landed-fish caption from the catalogue record and the fish's weight, on showing and
 * again on each update, so a change of fish, language or weight unit appears without any event to
 * announce it.
 */
#include "waters/scenes/LandedFishInfo.h"

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "flow/LanguageManager.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

void LandedFishInfo::OnShow() { Refresh(); }
void LandedFishInfo::Update() { Refresh(); }

void LandedFishInfo::Refresh() {
    if (!text) return;
    if (!fish) fish = world().FindObjectOfType<FishManager>(true);
    if (!fish) return;
    const GameManager* gm = GameManager::Instance();
    const GameManager::GameFish* rec = gm ? gm->Fish(fish->random_fish_id) : nullptr;
    std::string name = rec ? rec->Name : "Fish";
    if (rec)
        if (LanguageManager* lang = LanguageManager::Instance()) {
            // An empty translation leaves the catalogue name standing.
            std::string local = lang->GetText(rec->Language_key_name);
            if (!local.empty()) name = local;
        }
    const std::string weight = gm ? gm->ConvertWeight(fish->fish_weight) : std::to_string(fish->fish_weight);
    text->text = "<b>" + name + "</b>  " + weight;
    if (fullNotice && gm) {
        const bool fits = gm->Net(gm->PlayerData_.idcurrentNet) && gm->PlayerData_.GetFreeVolumeNet() >= fish->fish_weight;
        // SetActive is called just when the state must change: with room for the fish and the
        // notice still showing, both sides are true and it is hidden.
        if (fullNotice->activeSelf() == fits) fullNotice->SetActive(!fits);
    }
}

}  // namespace rw
