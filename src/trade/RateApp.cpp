/*
 * Runs the panel that asks for a rating: it fades in at start, takes one answer, then fades out
 * and destroys its own object. Start must read the stored rating before either button writes it,
 * because AddCoin decides by that earlier value. answered_ lets the first press through and drops
 * later ones.
 */
#include "trade/RateApp.h"

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/World.h"

namespace rw {

void RateApp::Start() {
    if (GameManager* gm = GameManager::Instance()) ratedBefore_ = gm->PlayerData_.is_rate != 0;
    FadeIn();
}

void RateApp::SetAlpha(float val) {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetAlpha(val);
}

void RateApp::FadeIn() {
    SetAlpha(0.0f);
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->CrossFadeAlpha(1.0f, time_fade, true);
}

void RateApp::FadeOut() {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->CrossFadeAlpha(0.0f, time_fade, true);
}

void RateApp::Rate() {
    if (answered_) return;
    answered_ = true;
    if (Device* d = world().services().device) d->OpenURL(storeUrl);
    GameManager* gm = GameManager::Instance();
    // Stored before the coins are paid; ratedBefore_ still holds the value read in Start, so
    // AddCoin one second later pays a first rating.
    if (gm) gm->PlayerData_.SetRate(1);
    FadeOut();
    Schedule(1.0f, [this] {
        AddCoin();
        Schedule(0.3f, [this] { ClosePanel(); }, "ClosePanel");
    }, "AddCoin");
}

void RateApp::AddCoin() {
    // Rating pays once in a profile's life, however often the panel shows.
    if (ratedBefore_) return;
    ratedBefore_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.AddSubCoins(kReward);
}

void RateApp::ButtonClose() {
    if (answered_) return;
    answered_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.SetRate(1);
    FadeOut();
    // Leaves room for the default 0.5 s fade before the object goes.
    Schedule(0.7f, [this] { ClosePanel(); }, "ClosePanel");
}

void RateApp::ClosePanel() { world().Destroy(gameObject()); }

}  // namespace rw
