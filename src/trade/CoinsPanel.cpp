/*
 * Keeps the number on screen in step with the profile's balance. Each physics step compares the
 * balance with the shown number and with the last one announced: the first gap drives the
 * counting, the second starts one label and schedules the sound that goes with the release of the
 * count. The scheduled calls and the counting step share three block flags that pace it.
 */
#include "trade/CoinsPanel.h"

#include "core/GameManager.h"
#include "platform/Assert.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "trade/FlyCoin.h"

namespace rw {

void CoinsPanel::Start() {
    audio_ = gameObject().GetComponent<AudioSource>();
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();
    GameManager* gm = GameManager::Instance();
    current_value = gm ? gm->prefs().GetInt("COINS", 0) : 0;
    // All three start equal, so nothing counts as a change until the profile's balance differs
    // from the stored one.
    new_value = last_value = current_value;
    Show();
    started_ = true;
    Schedule(1.0f, [this] { CheckIsCoinsReceived(); }, "CheckIsCoinsReceived");
}

void CoinsPanel::CheckIsCoinsReceived() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PlayerData& p = gm->PlayerData_;
    // The prize is cleared only once the credit succeeds, so a refused one stays pending.
    if (p.TournamentPrizeRevard > 0 && p.AddSubCoins(p.TournamentPrizeRevard)) p.TournamentPrizeRevard = 0;
}

void CoinsPanel::Show() {
    if (coinsValueText) coinsValueText->text = std::to_string(current_value);
}

void CoinsPanel::SetupCoins() {
    // Before Start the fields are still 0, and the whole balance would fly in as a gain.
    if (!started_) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    new_value = gm->PlayerData_.Coins;
    if (new_value == current_value) {
        // Once level, both directions are held again until a later change releases one of them.
        blockAddCoin = blockSubtractCoin = true;
    } else if (!block) {
        const bool up = new_value > current_value;
        if (!(up ? blockAddCoin : blockSubtractCoin)) {
            // Halves in 64 bits: a gap near the int range must not overflow.
            const long long gap = static_cast<long long>(new_value) - current_value;
            current_value = static_cast<int>(current_value + gap / 2);
            Show();
        }
        block = true;
        Schedule(0.02f, [this] { Delay(); }, "Delay");
        const long long left = static_cast<long long>(new_value) - current_value;
        // Snaps over the last 1 or 2, since half of 1 is 0 in whole numbers and the count would
        // never end. From 100 to 110 it shows 105, then 107; the next step gives 108, which is 2
        // short, and goes straight to 110.
        if (left > -3 && left < 3) {
            current_value = new_value;
            Show();
        }
    }
    // last_value is brought level at the end, so a new balance is announced once, even while an
    // earlier count is still running.
    if (new_value != last_value) {
        world().log().Info("Hajsy");
        const bool gain = new_value > last_value;
        const long long n = gain ? static_cast<long long>(new_value) - last_value : static_cast<long long>(last_value) - new_value;
        if (gain) Schedule(2.0f, [this] { DelayAddCoin(); }, "DelayAddCoin");
        else Schedule(0.3f, [this] { DelaySubtractCoin(); }, "DelaySubtractCoin");
        Fly(gain, static_cast<int>(n > 2147483647LL ? 2147483647LL : n));
        last_value = new_value;
    }
}

void CoinsPanel::DelayAddCoin() {
    if (audio_ && addClip) audio_->PlayOneShot(addClip);
    blockAddCoin = false;
}

void CoinsPanel::DelaySubtractCoin() {
    if (audio_ && subtractClip) audio_->PlayOneShot(subtractClip);
    blockSubtractCoin = false;
}

void CoinsPanel::Delay() { block = false; }

void CoinsPanel::Fly(bool gain, int amount) {
    if (!world().HasTemplate(flyCoinPrefab)) return;
    // A gain flies from the canvas to this counter, a loss from the coin panel to the canvas; a
    // missing start object is replaced by this one.
    GameObject* from = gain ? world().Find("Canvas") : world().Find("Panel Coin");
    if (!from) from = &gameObject();
    GameObject* label = world().Instantiate(flyCoinPrefab, &from->transform());
    RW_ASSERT(label, "a registered template built nothing");
    if (!label) return;
    if (auto* rt = label->GetComponent<RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition({0, 0});
    }
    auto* fly = label->GetComponent<FlyCoin>();
    RW_ASSERT(fly, "the flying coins' template has no FlyCoin");
    if (!fly) return;
    fly->value = (gain ? "+" : "-") + std::to_string(amount);
    fly->subtractCoin = !gain;
    Vec3 to = transform().position();
    if (!gain)
        if (GameObject* canvas = world().Find("Canvas")) to = canvas->transform().position();
    fly->dstPoint = {to.x, to.y};
}

void CoinsPanel::PurchaseCoins() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    if (addCoinPanel && world().IsAlive(addCoinPanel)) return;
    // The earlier offer may have been destroyed since, so the old pointer is dropped before the
    // early return below.
    addCoinPanel = nullptr;
    GameObject* canvas = world().Find("Canvas");
    if (!canvas || !world().HasTemplate(addCoinPanelPrefab)) return;
    addCoinPanel = world().Instantiate(addCoinPanelPrefab, &canvas->transform());
    if (addCoinPanel)
        if (auto* rt = addCoinPanel->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
}

}  // namespace rw
