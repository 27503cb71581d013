#pragma once
// The tutorial's chapters staged one after the other straight on the
// game's parts, a player's doing in a few frames each: cast to the spot,
// a fish on, landed, kept, the keepnet opened and the fish let go, the
// lure dragged onto the tackle, and the closing panels. Each stage is
// asked again every frame until it says it is done, then given `settle`
// frames for the pointing hand to come (the drag demonstration waits its
// moment first).

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "flow/TutorialManager.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "trade/NetFishItem.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"

namespace rw::test {

struct TutorialParts {
    TutorialManager* tm = nullptr;
    FishingScript* angler = nullptr;
    FishManager* fish = nullptr;
    ActiveEqupment* tackle = nullptr;
    PlayerEquipment* eq = nullptr;

    // False outside the tutorial scene.
    bool Find(World& w) {
        tm = w.FindObjectOfType<TutorialManager>();
        angler = w.FindObjectOfType<FishingScript>();
        fish = w.FindObjectOfType<FishManager>();
        tackle = w.FindObjectOfType<ActiveEqupment>();
        eq = w.FindObjectOfType<PlayerEquipment>();
        return tm && angler && fish && tackle && eq;
    }
};

struct TutorialStage {
    std::string name;
    int chapter;  // the chapter it shows
    int settle;   // frames after it is done
    std::function<bool(World&, TutorialParts&)> stage;  // false: not yet, call again
};

inline std::vector<TutorialStage> TutorialStages() {
    auto go = [](TutorialParts& p, int c) {
        p.tm->currentChapterID = c - 1;
        p.tm->NextChapter();
    };
    auto cast = [](TutorialParts& p, GameObject* spot) {
        p.angler->throwPoint = spot->transform().position();
        p.angler->ThrowRod();
    };
    auto hooked = [](TutorialParts& p, float kg) {
        p.fish->random_fish_id = 2;
        p.fish->fish_weight = kg;
        p.fish->CreateFish(2);
        FishManager::isCatch = true;
        return true;
    };
    auto landed = [](TutorialParts& p) {
        p.fish->ResetFish();
        p.fish->random_fish_id = 2;
        p.fish->fish_weight = 0.45f;
        if (p.tm->fishInfoPanel) p.tm->fishInfoPanel->SetActive(true);
    };
    return {
        {"00_welcome", 0, 14, [](World&, TutorialParts&) { return true; }},
        {"01_walk", 1, 14, [go](World&, TutorialParts& p) { go(p, 1); return true; }},
        {"02_cast_spot", 2, 14, [go](World&, TutorialParts& p) { go(p, 2); return true; }},
        {"03_strike", 3, 14, [cast](World&, TutorialParts& p) {
             if (p.tm->currentChapterID == 2 && p.angler->Mode != FishingMode::Throwing) cast(p, p.tm->throwPointFloat);
             if (p.tm->currentChapterID != 3) return false;
             p.fish->random_cast = 2;
             p.fish->time_to_cast = 3.0f;
             return true;
         }},
        {"04_reel", 4, 14, [hooked](World&, TutorialParts& p) { return hooked(p, 0.45f); }},
        {"05_keep", 5, 14, [go, landed](World&, TutorialParts& p) { go(p, 5); landed(p); return true; }},
        {"06_keepnet", 6, 14, [](World&, TutorialParts& p) { p.tackle->KeepFishBtn(); return true; }},
        {"07_release", 7, 14, [](World&, TutorialParts& p) { p.tackle->ShowFishNet(); return true; }},
        {"08_close_net", 8, 14, [](World& w, TutorialParts&) {
             for (NetFishItem* r : w.FindObjectsOfType<NetFishItem>()) r->RemoveFishBtn();
             return true;
         }},
        {"09_bait_button", 9, 14, [](World&, TutorialParts& p) {
             if (p.tm->netButtonClose) p.tm->netButtonClose->GetComponent<Button>()->Press();
             return true;
         }},
        {"09_lure_in_list", 9, 40, [](World&, TutorialParts& p) { p.eq->ViewItems("Bait"); return true; }},
        {"09_drag", 9, 58, [](World&, TutorialParts& p) { p.eq->SetItemDrag("Bait", TutorialManager::kLureId); return true; }},
        {"10_close_list", 10, 14, [](World&, TutorialParts& p) { p.eq->FitPickedItem(); return true; }},
        {"10_cast_spot", 10, 14, [](World&, TutorialParts& p) { p.eq->DownPanelClose(); return true; }},
        {"11_work_lure", 11, 14, [cast](World&, TutorialParts& p) {
             if (p.tm->currentChapterID == 10 && p.angler->Mode != FishingMode::Throwing) cast(p, p.tm->throwPointSpinn);
             return p.tm->currentChapterID == 11;
         }},
        {"12_reel", 12, 14, [hooked](World&, TutorialParts& p) { return hooked(p, 0.5f); }},
        {"13_keep", 13, 14, [go, landed](World&, TutorialParts& p) { go(p, 13); landed(p); return true; }},
        {"14_done", 14, 14, [go](World&, TutorialParts& p) { go(p, 14); return true; }},
        {"15_done_again", 14, 14, [go](World&, TutorialParts& p) {
             GameManager::Instance()->PlayerData_.Tutorial = 1;
             go(p, 14);
             return true;
         }},
    };
}

}  // namespace rw::test
