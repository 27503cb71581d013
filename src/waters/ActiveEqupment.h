#pragma once
// Placeholder of the active tackle controller with only what the fishing
// components read; the tackle work replaces it with the full component.

#include "platform/Component.h"

namespace rw {

// Tackle categories; the category words appear only at the edges.
enum class ItemCategory { Rod, Reel, Line, Float, Hook, Bait, Boat, Sonar, Groundbait, Net, Catapult, Coin };

class ActiveEqupment : public Component {
public:
    GameObject* sonarHand = nullptr;
    GameObject* currentRod = nullptr;
    GameObject* currentFloat = nullptr;
    GameObject* currentBait = nullptr;
    int currentRodId = 0, currentFloatId = 0, currentBaitId = 0, currentLineId = 0;
    float currentLineTenson = 0.1f;
    float currentRodTenson = 0.1f;
    int currentReelId = 0, currentHookId = 0;

    // Uses up `amount` of the current item of a category.
    void SubCurrentPlayerItem(ItemCategory, int) {}
};

}  // namespace rw
