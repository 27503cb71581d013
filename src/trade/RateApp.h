#pragma once
// The rate-the-game panel: opening the store page gives 500 coins once;
// declining gives nothing. Either way the choice is stored ("RATE").

#include <string>

#include "platform/Component.h"

namespace rw {

class RateApp : public Component {
public:
    static constexpr int kReward = 500;
    float time_fade = 0.5f;  // s of real time for each fade
    // The store page of the game (a setting).
    std::string storeUrl = "market://details?id=com.Pikestone.Fishing";

    void Rate();        // bound to the rate button
    void AddCoin();     // pays the reward unless the game was rated before
    void ButtonClose(); // bound to the close button
    void ClosePanel();
    void SetAlpha(float val);
    void FadeIn();
    void FadeOut();

    void Start() override;

private:
    bool ratedBefore_ = false;
    bool answered_ = false;
};

}  // namespace rw
