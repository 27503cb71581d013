#pragma once
// The result panel shown when a tournament ends: the three places, the
// player's own place or prize, and a tap to leave once "tap to exit" shows.

#include <array>

#include "platform/Component.h"

namespace rw {

class GameObject;
class Text;
class TournamentDoneResultItemHandle;

class TournamentDonePanel : public Component {
public:
    // Places 1, 2, 3 and the player's own row (shown for a place after the third).
    std::array<TournamentDoneResultItemHandle*, 4> Places{};
    GameObject* playerWinerObject = nullptr;  // shown for a place 1 to 3
    Text* playerWinerText = nullptr;          // congratulation and prize
    GameObject* TapToExitText = nullptr;      // the tap leaves only once this shows
    float tapToExitDelaySec = 2.0f;           // s of game time before it shows

    // The tap on the panel: loads "MainScene" when TapToExitText shows.
    void ExitDoneTournament();

    void Start() override;

private:
    bool leaving_ = false;
};

}  // namespace rw
