#include "flow/QuestManager.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace rw {

void QuestManager::OnCreate() {
    kept_ = world().events().Subscribe<FishKept>(*this, [this](const FishKept& e) { CheckQuestFishTarget(e.fishId, e.kg); });
    released_ =
        world().events().Subscribe<FishReleased>(*this, [this](const FishReleased& e) { CheckQuestFishTarget(e.fishId, e.kg); });
}

void QuestManager::CheckQuestFishTarget(int fish_id, float fish_weight) {
    if (FishIdTarget != -1 && FishIdTarget != fish_id) return;
    if (FishTotalTarget >= 1 && currentFishTotalTarget < FishTotalTarget) ++currentFishTotalTarget;
    if (FishTotalWeightTarget > 0.0f && currentTotalWeightTarget < FishTotalWeightTarget)
        currentTotalWeightTarget = std::min(currentTotalWeightTarget + fish_weight, FishTotalWeightTarget);
    if (FishWeightTarget > 0.0f && fish_weight >= FishWeightTarget && currentFishWeightTarget == 0.0f)
        currentFishWeightTarget = FishWeightTarget;
    CalculateProgress();
}

void QuestManager::CalculateProgress() {
    float den = (FishTotalTarget >= 1 ? static_cast<float>(FishTotalTarget) : 0.0f) +
                (FishTotalWeightTarget > 0.0f ? FishTotalWeightTarget : 0.0f) +
                (FishWeightTarget > 0.0f ? FishWeightTarget : 0.0f);
    if (den == 0.0f) den = 1.0f;
    progress = mathf::Clamp01((currentTotalWeightTarget + static_cast<float>(currentFishTotalTarget) +
                               currentFishWeightTarget) / den);
}

}  // namespace rw
