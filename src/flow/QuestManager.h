#pragma once
// The quest run of a fishery, in the form the tackle reports fish to: the
// target being played and what has been counted toward it. The run's
// timer, panels and end belong to the full quest run.

#include "platform/Component.h"
#include "platform/EventBus.h"

namespace rw {

class QuestManager : public Component {
public:
    int FishIdTarget = -1;               // -1: any species
    int FishTotalTarget = -1;            // fish to catch; below 1 none
    float FishTotalWeightTarget = -1.0f; // kg together; 0 or less none
    float FishWeightTarget = -1.0f;      // kg of one fish; 0 or less none
    int currentFishTotalTarget = 0;
    float currentTotalWeightTarget = 0.0f;
    float currentFishWeightTarget = 0.0f;
    float progress = 0.0f;               // 0..1

    // One kept or released fish (heard from the game events while enabled).
    void CheckQuestFishTarget(int fish_id, float fish_weight);
    void CalculateProgress();

    void OnCreate() override;  // listens for kept and released fish

private:
    EventBus::Subscription kept_, released_;
};

}  // namespace rw
