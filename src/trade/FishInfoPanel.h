#pragma once
// The panel shown with a landed fish: its name and weight (in the
// player's unit), and, before the player chooses, whether it fits in the
// keepnet. The warning is checked every physics step, so a release from
// the keepnet panel while the fish waits clears it at once.

#include "platform/Component.h"

namespace rw {

class Text;
class FishManager;

class FishInfoPanel : public Component {
public:
    Text* fishName = nullptr;            // (authored)
    Text* fishWeight = nullptr;          // (authored)
    Text* infoText = nullptr;            // (authored) "NET_EMPTYSPACE" while the fish would not fit; empty otherwise
    FishManager* fishManager = nullptr;  // the fish controller; found when missing

    void OnShow() override;
    void FixedUpdate() override;
};

}  // namespace rw
