#pragma once
// The caption of the landed-fish panel: which fish, and how heavy, in the
// player's weight unit, and whether it fits in the keepnet (said before
// the player chooses). Refreshed while the panel shows.

#include "platform/Component.h"

namespace rw {

class Text;
class FishManager;

class LandedFishInfo : public Component {
public:
    Text* text = nullptr;              // (authored)
    GameObject* fullNotice = nullptr;  // (authored) shown while the fish would not fit in the keepnet
    FishManager* fish = nullptr;       // found when missing

    void OnShow() override;
    void Update() override;

private:
    void Refresh();
};

}  // namespace rw
