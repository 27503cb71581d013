/*
 * Runs one timed quest target, from the choice stored in PlayerData to the end panel. Start looks
 * the target up and copies its requirements into the fields; Update then counts the time down,
 * while fish events feed CheckQuestFishTarget and through it CalculateProgress. Success comes from
 * CalculateProgress when the progress reaches 1, time-out from Update or from a last fish that was
 * not enough. Both meet in FinalizeTarget, and isDone then stops further counting and timing.
 */
#include "flow/QuestManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "flow/LanguageManager.h"
#include "flow/QuestPanel.h"
#include "flow/QuestPanelDone.h"
#include "platform/Assert.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {
const Color kRed{0.95f, 0.25f, 0.2f, 1};
}

// Fractions are cut off and negative times show as zero. 75.8 gives "01:15"; 3725 gives 3725 /
// 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
std::string QuestManager::TimerText(float seconds) {
    const long s = std::max(0L, static_cast<long>(seconds));
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
    return buf;
}

void QuestManager::OnCreate() {
    // A released fish counts just like a kept one: both events go to the same check.
    kept_ = world().events().Subscribe<FishKept>(*this, [this](const FishKept& e) { CheckQuestFishTarget(e.fishId, e.kg); });
    released_ =
        world().events().Subscribe<FishReleased>(*this, [this](const FishReleased& e) { CheckQuestFishTarget(e.fishId, e.kg); });
}

QuestPanel* QuestManager::Panel() const {
    // The panel object can be destroyed while this pointer stays set, so IsAlive is asked before
    // the object is used.
    return questPanel && world().IsAlive(questPanel) ? questPanel->GetComponent<QuestPanel>() : nullptr;
}

void QuestManager::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->PlayerData_.CurrentLocationType != LocationType::Quest) {
        SetEnabled(false);
        return;
    }
    PlayerData& p = gm->PlayerData_;
    if (GameObject* canvas = world().Find("Canvas")) {
        questPanel = world().Instantiate(questPanelPrefab, &canvas->transform());
        if (questPanel) {
            if (auto* rt = questPanel->GetComponent<RectTransform>()) rt->SetAnchoredPosition(rt->anchoredPosition());
            questPanel->transform().SetAsFirstSibling();
        }
    }
    QuestCountryId = p.CurrentQuestID;
    QuestCountryLocationId = p.CurrentQuestLocationID;
    // -1 means no quest was chosen; the run falls back to the first location of the first country.
    if (p.CurrentQuestID == -1) {
        QuestCountryId = 0;
        QuestCountryLocationId = 0;
    }
    QuestCountryLocationTargetId = p.GetIdQestTargetLocationIsNotReached(QuestCountryId, QuestCountryLocationId);
    // Stays null unless target, country and location indexes all lie inside the catalogue.
    const GameManager::QuestsTargets* t = nullptr;
    if (QuestCountryLocationTargetId >= 0 && QuestCountryId >= 0 && QuestCountryId < static_cast<int>(gm->game_quest.size())) {
        const auto& locs = gm->game_quest[static_cast<size_t>(QuestCountryId)].questLocations;
        if (QuestCountryLocationId >= 0 && QuestCountryLocationId < static_cast<int>(locs.size())) {
            const auto& targets = locs[static_cast<size_t>(QuestCountryLocationId)].Targets;
            if (QuestCountryLocationTargetId < static_cast<int>(targets.size())) t = &targets[static_cast<size_t>(QuestCountryLocationTargetId)];
        }
    }
    if (!t) {
        // Every target here is reached (or the choice is not in the
        // catalogue): say so instead of playing a target that is not there.
        locationDone = true;
        // Set directly, not through FinalizeTarget, so no end panel appears. Without it Update
        // would find questTimerSec still at 0 and end the run as a time-out.
        isDone = true;
        if (QuestPanel* panel = Panel()) {
            if (panel->TargetsText) {
                LanguageManager* lm = LanguageManager::Instance();
                panel->TargetsText->text = "<color=green>" + (lm ? lm->GetText("UI_ALL_TARGETS_DONE") : std::string("Every target here is reached.")) + "</color>";
            }
            if (panel->ProgressImage) panel->ProgressImage->fillAmount = 1.0f;
            if (panel->ProgressText) panel->ProgressText->text = "100 %";
        }
        return;
    }
    questTimerSec = static_cast<float>(t->TimeTarget) * 60.0f;
    FishIdTarget = t->FishIdTarget;
    FishTotalTarget = t->FishTotalTarget;
    FishTotalWeightTarget = t->FishTotalWeightTarget;
    FishWeightTarget = t->FishWeightTarget;
    CalculateProgress();
    ShowTimer();
}

void QuestManager::CheckQuestFishTarget(int fish_id, float fish_weight) {
    // After the end nothing counts, except the fish that was on the hook
    // when the time ran out.
    if (isDone) return;
    // Remembered here because FinalizeTarget clears overtime, and CalculateProgress below may call
    // it.
    const bool last = overtime;
    if (FishIdTarget == -1 || FishIdTarget == fish_id) {
        // Each part stops at its own target, so a surplus in one cannot make up for another.
        if (FishTotalTarget >= 1 && currentFishTotalTarget < FishTotalTarget) ++currentFishTotalTarget;
        if (FishTotalWeightTarget > 0.0f && currentTotalWeightTarget < FishTotalWeightTarget)
            currentTotalWeightTarget = std::min(currentTotalWeightTarget + fish_weight, FishTotalWeightTarget);
        // All or nothing: with a target of 5 kg, a fish of 4.9 kg adds nothing and one of 5 kg or
        // more fills the part at once.
        if (FishWeightTarget > 0.0f && fish_weight >= FishWeightTarget && currentFishWeightTarget == 0.0f)
            currentFishWeightTarget = FishWeightTarget;
        CalculateProgress();
    }
    // The fish landed in overtime is the last chance; if it did not complete the target, or was
    // another species, the run ends as a time-out.
    if (last && !isDone) FinalizeTarget(false);
}

void QuestManager::CalculateProgress() {
    // Fish and kilograms are simply added. For 4 fish and 6 kg in total, den is 10; 2 fish and 3
    // kg make (3 + 2) / 10 = 0.5. As each part is capped, 1 is reached only when all are full.
    // Parts not asked for add 0, and with none asked for den becomes 1 to avoid dividing by zero.
    float den = (FishTotalTarget >= 1 ? static_cast<float>(FishTotalTarget) : 0.0f) +
                (FishTotalWeightTarget > 0.0f ? FishTotalWeightTarget : 0.0f) +
                (FishWeightTarget > 0.0f ? FishWeightTarget : 0.0f);
    if (den == 0.0f) den = 1.0f;
    questprogress = std::clamp((currentTotalWeightTarget + static_cast<float>(currentFishTotalTarget) + currentFishWeightTarget) / den, 0.0f, 1.0f);
    QuestPanel* panel = Panel();
    if (panel) {
        if (panel->ProgressImage) panel->ProgressImage->fillAmount = questprogress;
        if (panel->ProgressText) panel->ProgressText->text = std::to_string(static_cast<int>(std::lround(questprogress * 100.0f))) + " %";
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    if (questprogress < 1.0f) {
        if (panel && panel->TargetsText)
            panel->TargetsText->text = p.TranslateQuestTargetOnScene(QuestCountryId, QuestCountryLocationId, QuestCountryLocationTargetId,
                                                                     currentFishTotalTarget, currentTotalWeightTarget, currentFishWeightTarget);
        return;
    }
    if (panel && panel->TargetsText)
        panel->TargetsText->text = "<color=orange>" + p.TranslateQuestTarget(QuestCountryId, QuestCountryLocationId, QuestCountryLocationTargetId) + "</color>";
    FinalizeTarget(true);
}

void QuestManager::ShowTimer() {
    QuestPanel* panel = Panel();
    if (!panel) return;
    if (panel->TimeText) panel->TimeText->text = TimerText(questTimerSec);
    // Red in the last minute, and red it stays.
    if (!red_ && questTimerSec < 60.0f) {
        red_ = true;
        if (panel->TimeText) panel->TimeText->color = kRed;
        if (panel->TimeImage) panel->TimeImage->color = kRed;
    }
}

void QuestManager::Update() {
    if (isDone) return;
    if (overtime) {
        // The fish on the hook got away (or was never there): the time-out stands.
        if (!FishManager::isCatch) FinalizeTarget(false);
        return;
    }
    // Tested before the subtraction, so the step that uses up the time still only shows zero; the
    // run ends, or goes into overtime, at the next Update.
    if (questTimerSec <= 0.0f) {
        questTimerSec = 0.0f;
        ShowTimer();
        if (FishManager::isCatch) overtime = true;
        else FinalizeTarget(false);
        return;
    }
    questTimerSec -= world().time().deltaTime;
    ShowTimer();
}

void QuestManager::CreateDonePanel(const std::string& prefab) {
    GameObject* canvas = world().Find("Canvas");
    if (!canvas || !world().HasTemplate(prefab)) return;
    GameObject* done = world().Instantiate(prefab, &canvas->transform());
    RW_ASSERT(done, "a registered template built nothing");
    if (!done) return;
    done->transform().SetAsLastSibling();
    if (auto* d = done->GetComponent<QuestPanelDone>()) {
        // The panel's Start reads these, so they are filled in straight after it is built.
        d->country_id = QuestCountryId;
        d->location_id = QuestCountryLocationId;
        d->permitsGranted = permitsGranted;
    }
}

void QuestManager::FinalizeTarget(bool success) {
    if (isDone) return;
    isDone = true;
    isSuccess = success;
    overtime = false;
    GameManager* gm = GameManager::Instance();
    if (success && gm) {
        PlayerData& p = gm->PlayerData_;
        // The level, the reached flag and any permits earned go to the disk together.
        PlayerData::WriteTogether write(p);
        p.IncLevel();
        // Has to come before GrantLocationRewards, which gives rewards only when no unreached
        // target is left at the location.
        p.AddQestTargetReached(QuestCountryId, QuestCountryLocationId, QuestCountryLocationTargetId);
        locationDone = QuestPanelDone::GrantLocationRewards(QuestCountryId, QuestCountryLocationId, &permitsGranted);
        write.Commit();
        world().log().Info("quest: target " + std::to_string(QuestCountryLocationTargetId) + " reached");
        CreateDonePanel(questPanelDonePrefab);
    } else {
        world().log().Info("quest: time is up");
        CreateDonePanel(questPanelDoneTimeOutPrefab);
    }
}

}  // namespace rw
