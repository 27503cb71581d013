#pragma once
// The add-coins offer: watching a rewarded advertisement (placement
// "1001") gives 2500 coins. On the desktop the advertisement is a short
// sponsor card drawn inside the panel that pays when it has played.
//
// The reward is paid by the publisher's notification, not by the panel:
// closing the panel while the card plays still pays, and each card that
// plays to its end pays exactly once.

#include "platform/Component.h"

namespace rw {

class GameObject;
class Text;
class Button;

class AddCoinPanel : public Component {
public:
    static constexpr const char* kPlacement = "1001";
    static constexpr int kReward = 2500;

    // The offer panel created last (null when none is open).
    static inline AddCoinPanel* Instance = nullptr;

    GameObject* sponsorCard = nullptr;  // shown while the advertisement plays (authored)
    Text* sponsorText = nullptr;        // its countdown (authored)
    Button* watchButton = nullptr;      // (authored)

    // Bound to the watch button: starts the rewarded advertisement.
    void AddCoin();
    // The reward of one watched advertisement: 2500 coins.
    static void ShowRewardAddCoin();
    // Bound to the close button: closes 0.5 s later.
    void ButtonClose();
    void ClosePanel();

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    double cardEnds_ = 0.0;
};

}  // namespace rw
