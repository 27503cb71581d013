#pragma once
// The coin counter of every screen that shows the balance. After a change
// it waits (2 s for a gain, 0.3 s for a loss), then closes the gap to the
// new balance by halves every 0.02 s or more and snaps once within 3; a
// flying label ("+N" or "-N") and a sound go with each change. It also
// credits a pending tournament prize and, when a payment is refused,
// opens the add-coins offer.

#include <string>

#include "core/CoinsPurchaseOffer.h"
#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace rw {

class Text;
class AudioSource;

class CoinsPanel : public Component, public CoinsPurchaseOffer {
public:
    // ---- fields ------------------------------------------------------------
    Text* coinsValueText = nullptr;  // (authored)
    int current_value = 0;           // the number shown
    int new_value = 0;               // the balance to reach
    int last_value = 0;              // the balance at the last change
    bool block = false;              // a counting step was taken less than 0.02 s ago
    bool blockAddCoin = true;        // counting up is held back
    bool blockSubtractCoin = true;   // counting down is held back
    std::string flyCoinPrefab = "FlyCoin";             // template of the flying label
    std::string addCoinPanelPrefab = "AddCoinPanel";   // template of the add-coins offer
    GameObject* addCoinPanel = nullptr;                // the offer open now, or null
    // Clips of the game manager's gameSounds 0 (added) and 2 (subtracted);
    // the builder hands them in (null: silent).
    AudioClipPtr addClip;
    AudioClipPtr subtractClip;

    // ---- operations --------------------------------------------------------
    // Credits the profile's pending tournament prize (1 s after start).
    void CheckIsCoinsReceived();
    // One physics step of the counter.
    void SetupCoins();
    // Releases counting up / down (the sound plays with it).
    void DelayAddCoin();
    void DelaySubtractCoin();
    // Clears `block` (0.02 s after a step).
    void Delay();
    // Asks for an interstitial and opens the add-coins offer unless one is open.
    void PurchaseCoins() override;
    // True while the counter shows a number other than the balance.
    bool counting() const { return current_value != new_value; }

    void Start() override;
    void FixedUpdate() override { SetupCoins(); }

private:
    void Show();
    void Fly(bool gain, int amount);
    AudioSource* audio_ = nullptr;
    bool started_ = false;
};

}  // namespace rw
