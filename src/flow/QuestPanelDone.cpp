#include "flow/QuestPanelDone.h"

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace rw {

bool QuestPanelDone::GrantLocationRewards(int country_id, int location_id) {
    GameManager* gm = GameManager::Instance();
    if (!gm || country_id < 0 || country_id >= static_cast<int>(gm->game_quest.size())) return false;
    PlayerData& p = gm->PlayerData_;
    if (p.GetIdQestTargetLocationIsNotReached(country_id, location_id) != -1) return false;
    p.MarkTargetLocationQuestReached();
    const auto& country = gm->game_quest[static_cast<size_t>(country_id)];
    if (location_id == 0 && country.questLocations.size() > 1) p.Addlicence(country.questLocations[1].locationID);
    const int next = country_id + 1;
    if (next < static_cast<int>(gm->game_quest.size()) && p.GetQestCountryIsReached(country_id) &&
        !gm->game_quest[static_cast<size_t>(next)].questLocations.empty())
        p.Addlicence(gm->game_quest[static_cast<size_t>(next)].questLocations[0].locationID);
    return true;
}

void QuestPanelDone::Start() {
    if (!SuccessDoneType) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->PlayerData_.GetIdQestTargetLocationIsNotReached(country_id, location_id) == -1 && NextTargetButton)
        NextTargetButton->SetActive(false);
}

void QuestPanelDone::BackToMapButton() { world().scenes().LoadScene("QuestScene"); }

void QuestPanelDone::NextQuestButton() { world().scenes().LoadScene(world().scenes().activeScene()); }

}  // namespace rw
