/*
 * Settles what a finished target earns and presents it on the end panel. GrantLocationRewards is
 * static, so QuestManager can run it before any panel exists; the permits it reports are copied to
 * the panel, and Start turns them into text. The two buttons then lead back to the map or into the
 * fishery again.
 */
#include "flow/QuestPanelDone.h"

#include <string>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "platform/Text.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace rw {

bool QuestPanelDone::GrantLocationRewards(int country_id, int location_id, std::vector<int>* granted) {
    GameManager* gm = GameManager::Instance();
    if (!gm || country_id < 0 || country_id >= static_cast<int>(gm->game_quest.size())) return false;
    PlayerData& p = gm->PlayerData_;
    // Nothing is granted while a target of this location is still unreached.
    if (p.GetIdQestTargetLocationIsNotReached(country_id, location_id) != -1) return false;
    p.MarkTargetLocationQuestReached();
    auto grant = [&](int id) {
        // HasLicence is asked before Addlicence, so granted lists only permits the player did not
        // yet hold.
        if (granted && !p.HasLicence(id)) granted->push_back(id);
        p.Addlicence(id);
    };
    const auto& country = gm->game_quest[static_cast<size_t>(country_id)];
    if (location_id == 0 && country.questLocations.size() > 1) grant(country.questLocations[1].locationID);
    // Example: with all of country 0 reached, the first location of country 1 is opened.
    const int next = country_id + 1;
    if (next < static_cast<int>(gm->game_quest.size()) && p.GetQestCountryIsReached(country_id) &&
        !gm->game_quest[static_cast<size_t>(next)].questLocations.empty())
        grant(gm->game_quest[static_cast<size_t>(next)].questLocations[0].locationID);
    return true;
}

void QuestPanelDone::Start() {
    // Said on the panel, so the player knows where the run has opened the way.
    if (permitText) {
        std::string names;
        LanguageManager* lang = LanguageManager::Instance();
        for (int id : permitsGranted) {
            // Fisheries are named by "LOC_" and their id in the language files.
            const std::string key = "LOC_" + std::to_string(id);
            std::string name = lang ? lang->GetText(key) : std::string();
            // A fishery 7 without a name shows as "#7".
            if (name.empty()) name = "#" + std::to_string(id);
            names += (names.empty() ? "" : ", ") + name;
        }
        const std::string head = lang ? lang->GetText("UI_PERMIT_GRANTED") : std::string();
        permitText->text = names.empty() ? std::string() : (head.empty() ? "Permit granted" : head) + ": " + names;
        permitText->gameObject().SetActive(!names.empty());
    }
    GameManager* gm = GameManager::Instance();
    if (levelText) {
        LanguageManager* lang = LanguageManager::Instance();
        const std::string word = lang ? lang->GetText("UI_LEVEL") : std::string();
        levelText->text = (word.empty() ? "Level" : word) + " <b>" + std::to_string(gm ? gm->PlayerData_.Level : 1) + "</b>";
        levelText->gameObject().SetActive(SuccessDoneType && gm);
    }
    if (!SuccessDoneType) return;
    if (!gm) return;
    // -1 means no target is left here, so there is no next one to offer.
    if (gm->PlayerData_.GetIdQestTargetLocationIsNotReached(country_id, location_id) == -1 && NextTargetButton)
        NextTargetButton->SetActive(false);
}

void QuestPanelDone::BackToMapButton() { world().scenes().LoadScene("QuestScene"); }

// Reloading the current scene starts QuestManager afresh, and its Start picks the first target not
// yet reached.
void QuestPanelDone::NextQuestButton() { world().scenes().LoadScene(world().scenes().activeScene()); }

}  // namespace rw
