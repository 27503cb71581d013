/*
 * Takes the player from a chosen quest location into its fishery, and redraws the location's panel
 * from PlayerData. RefreshLocation does the drawing and is run again after a permit is bought or
 * found missing. It also stores the current target's index in PlayerData, which the row colours
 * then read. StartQuest writes the chosen country, location and fishery into the same PlayerData
 * before it loads the scene, and QuestManager reads that choice back when it starts there.
 */
#include "flow/QuestLocationPanel.h"

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/QuestScene.h"
#include "flow/QuestTargetItem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {
// The fallback stands in for a missing LanguageManager only; with one present, whatever GetText
// gives for the key is used.
std::string Tr(const char* key, const char* fallback) {
    LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(fallback);
}
}  // namespace

void QuestLocationPanel::StartQuest() {
    if (scene_name.empty()) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PlayerData& p = gm->PlayerData_;
    // The permit guards the way in even when the button is pressed by other means.
    if (!p.HasLicence(location_id)) {
        world().log().Warning("map: no fishing permit for fishery " + std::to_string(location_id));
        RefreshLocation();
        return;
    }
    // Checked before PlayerData is touched, so a missing scene leaves the player's earlier choice
    // as it was.
    if (!world().scenes().Has(scene_name)) {
        world().log().Warning("map: no fishery scene \"" + scene_name + "\"");
        return;
    }
    p.CurrentQuestID = quest_country_id;
    p.CurrentQuestLocationID = quest_country_location_id;
    // QuestManager switches itself off for any other location type, so this has to be set before
    // the scene loads.
    p.CurrentLocationType = LocationType::Quest;
    p.CurrentSceneId = location_id;
    if (LoadingPanel) {
        LoadingPanel->transform().SetAsLastSibling();
        LoadingPanel->SetActive(true);
    }
    world().scenes().LoadScene(scene_name);
}

void QuestLocationPanel::BuyLicence() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->PlayerData_.BuyLicence(location_id)) {
        world().log().Info("kupiono licencje");
        RefreshLocation();
        if (QuestScene* q = world().FindObjectOfType<QuestScene>()) q->RefreshMapPointers();
    } else {
        world().log().Info("nie kupiono licencji");
    }
}

void QuestLocationPanel::RefreshLocation() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PlayerData& p = gm->PlayerData_;
    const bool permit = p.HasLicence(location_id);
    if (targetsContainer) targetsContainer->SetActive(permit);
    if (startButton) startButton->SetActive(permit);
    if (lockedContainer) lockedContainer->SetActive(!permit);
    // Guards each use of quest_country_id as an index; the default -1 fails it, and then only the
    // permit parts of the panel are updated.
    const bool known = quest_country_id >= 0 && quest_country_id < static_cast<int>(gm->game_quest.size());
    if (permit) {
        p.CurrentQuestLocationTargetID = p.GetIdQestTargetLocationIsNotReached(quest_country_id, quest_country_location_id);
    } else {
        if (LicencePriceButtonText) LicencePriceButtonText->text = std::to_string(p.GetLicencePrize(location_id));
        if (LockedInfotext && known) {
            // Where the permit is earned: the country's first location, or
            // for that first location the previous country's (never itself).
            std::string where;
            // Example: location 3 of country 2 names country 2's location 0; location 0 of country
            // 2 names the last location of country 1; location 0 of country 0 names nothing,
            // leaving only the offer to buy.
            const auto& locs = gm->game_quest[static_cast<size_t>(quest_country_id)].questLocations;
            if (quest_country_location_id > 0 && !locs.empty()) where = locs[0].Namelocation;
            else if (quest_country_id > 0) {
                const auto& prev = gm->game_quest[static_cast<size_t>(quest_country_id - 1)].questLocations;
                if (!prev.empty()) where = prev.back().Namelocation;
            }
            LockedInfotext->text = where.empty() ? Tr("OR_BUY_LICENCE", "or buy a fishing permit.")
                                                 : Tr("QUEST_LOCKED", "Complete the quests in") + "\n" + where + "\n" +
                                                       Tr("OR_BUY_LICENCE", "or buy a fishing permit.");
        }
    }
    if (!known || !targetsContainer) return;
    // Walks a copy of the child list, so destroying rows cannot disturb the loop.
    for (Transform* c : std::vector<Transform*>(targetsContainer->transform().children())) world().Destroy(c->gameObject());
    const auto& locs = gm->game_quest[static_cast<size_t>(quest_country_id)].questLocations;
    if (quest_country_location_id < 0 || quest_country_location_id >= static_cast<int>(locs.size())) return;
    const auto& targets = locs[static_cast<size_t>(quest_country_location_id)].Targets;
    // -1 means no target is left. The start button was switched on above by the permit alone, so
    // this has to come after it to hide it again.
    const bool allDone = p.GetIdQestTargetLocationIsNotReached(quest_country_id, quest_country_location_id) == -1;
    if (allDone && startButton) startButton->SetActive(false);
    for (size_t i = 0; i < targets.size(); ++i) {
        GameObject* row = world().Instantiate(TargetItemPrefab, &targetsContainer->transform());
        if (!row) break;
        QuestTargetItem* item = row->GetComponent<QuestTargetItem>();
        if (!item) continue;
        const int t = static_cast<int>(i);
        if (item->Description) item->Description->text = p.TranslateQuestTarget(quest_country_id, quest_country_location_id, t);
        if (item->Timetext) item->Timetext->text = std::to_string(targets[i].TimeTarget) + " min";
        const bool reached = p.GetQestTargetIsReached(quest_country_id, quest_country_location_id, t);
        if (item->CheckImage) {
            item->CheckImage->sprite = Sprite::Named(reached ? item->isCheckIcon : item->unCheckIcon);
            item->CheckImage->color = reached ? Color{0.4f, 0.9f, 0.45f, 1} : Color{0.8f, 0.8f, 0.8f, 1};
        }
        // With every target reached all rows take CurrentColor; otherwise only the row whose index
        // is the stored target does.
        if (Image* back = row->GetComponent<Image>())
            back->color = (allDone || t == p.CurrentQuestLocationTargetID) ? item->CurrentColor : item->NormalColor;
    }
}

}  // namespace rw
