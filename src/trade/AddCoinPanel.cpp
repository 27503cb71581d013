/*
 * Starts a rewarded advertisement and pays its coins from a listener registered with the
 * publisher. AddCoin sets the end time, and Update polls the publisher to show the sponsor card,
 * lock the watch button and draw the countdown. Closing waits, then asks for an interstitial
 * before destroying the panel's object.
 */
#include "trade/AddCoinPanel.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/PublisherServices.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/TradeText.h"

namespace rw {

void AddCoinPanel::OnCreate() { Instance = this; }

void AddCoinPanel::OnDestroy() {
    // A newer panel may have taken Instance already; clearing it regardless would lose that one.
    if (Instance == this) Instance = nullptr;
}

void AddCoinPanel::AddCoin() {
    PublisherServices* pub = world().services().publisher;
    if (!pub) {
        world().log().Warning("AddCoinPanel: no publisher services in this host; no advertisement to watch");
        return;
    }
    // A press while the card plays must not push cardEnds_ back.
    if (pub->RewardedPlaying(kPlacement)) return;
    // Held by the publisher, not by this panel: the reward comes even when
    // the panel has gone, and touches nothing that may have gone with it.
    pub->SetRewardListener(kPlacement, [] { ShowRewardAddCoin(); });
    pub->ShowRewarded(kPlacement);
    cardEnds_ = world().time().unscaledTime + pub->rewardedSeconds;
}

void AddCoinPanel::ShowRewardAddCoin() {
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.AddSubCoins(kReward);
}

void AddCoinPanel::ButtonClose() {
    Schedule(0.5f, [this] { ClosePanel(); }, "ClosePanel");
}

void AddCoinPanel::ClosePanel() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    world().Destroy(gameObject());
}

void AddCoinPanel::Update() {
    PublisherServices* pub = world().services().publisher;
    const bool playing = pub && pub->RewardedPlaying(kPlacement);
    if (sponsorCard && sponsorCard->activeSelf() != playing) sponsorCard->SetActive(playing);
    if (watchButton) watchButton->interactable = !playing;
    if (playing && sponsorText) {
        // Rounds up, so 2.1 s left shows 3, and stays at 0 once the end time has passed.
        const int left = static_cast<int>(std::ceil(std::max(0.0, cardEnds_ - world().time().unscaledTime)));
        sponsorText->text = TradeText("UI_SPONSOR", "A word from our sponsor") + "\n<b>" + std::to_string(left) + "</b>";
    }
}

}  // namespace rw
