/*
 * Runs the market screen, where the player looks through the kept fish and can sell the whole
 * keepnet. Start either shows the empty message or builds the button list and puts fish 0 on the
 * stage. Every choice, by list button or arrow, goes through InfoPanelLoad, which puts the model
 * into the other of two slots and brings the information panel back after a short delay, while
 * Update slides the slots. The steps share currentIndex, playerFishsCount and the fish list held
 * by the GameManager, so the list has to be built before the arrows are of use.
 */
#include "trade/MarketManagerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PublisherServices.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "trade/BtFishConfig.h"
#include "trade/InfoPanelMarket.h"
#include "trade/ShopCatalogue.h"
#include "trade/StageSlot.h"
#include "trade/TradeText.h"

namespace rw {

namespace {

void View(GameObject* panel, bool on) {
    if (!panel) return;
    // A panel without an Animator is given one, so the flag has somewhere to go.
    Animator* a = panel->GetComponent<Animator>();
    if (!a) a = &panel->AddComponent<Animator>();
    a->SetBool("View", on);
}

const std::vector<NetFish>* Fishes() {
    const GameManager* gm = GameManager::Instance();
    return gm ? &gm->PlayerData_.PlayerNets.Fishes : nullptr;
}

// Both lists must hold fish: if either is empty, or there is no GameManager, the market counts as
// empty. Code past this check may use Fishes() without a null test, as LeftFishLoad does.
bool Empty() {
    const GameManager* gm = GameManager::Instance();
    return !gm || gm->PlayerData_.net_fishes.empty() || gm->PlayerData_.PlayerNets.Fishes.empty();
}

constexpr float kSlideSpeed = 4.5f, kTurnSpeed = 40.0f, kOffStage = 2.5f, kStageZ = 0.8f;

}  // namespace

// Linear and unclamped: a value outside the old range lands outside the new one. OldMin must
// differ from OldMax, or the division has no usable result.
float MarketManagerScript::Map(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue) {
    return (NewMax - NewMin) * (OldValue - OldMin) / (OldMax - OldMin) + NewMin;
}

float MarketManagerScript::FishScale(float w) {
    if (!std::isfinite(w)) return 0.015f;
    // A 3.55 kg fish is halfway from 0.1 to 7, so 0.035 * 3.45 / 6.9 + 0.015 gives 0.0325. Above 7
    // kg the slope is much flatter: 11.5 kg gives 0.055.
    if (w < 7.0f) return std::clamp(Map(0.1f, 7.0f, 0.015f, 0.05f, std::max(w, 0.1f)), 0.015f, 0.05f);
    return std::clamp(Map(7.0f, 16.0f, 0.05f, 0.06f, w), 0.05f, 0.06f);
}

void MarketManagerScript::Start() {
    world().log().Info("start market");
    if (Empty()) {
        ShowEmpty();
        return;
    }
    if (infoText) infoText->SetActive(false);
    // The list comes first: it sets playerFishsCount and makes the buttons that InfoPanelLoad then
    // goes through.
    LoadDownPanel();
    InfoPanelLoad(0);
}

void MarketManagerScript::ShowEmpty() {
    // Loops over the addresses of the two fields, so the fields themselves are nulled and no later
    // call touches a destroyed model.
    for (GameObject** m : {&currentFishInContainerOne, &currentFishInContainerTwo})
        if (*m && world().IsAlive(*m)) {
            world().Destroy(**m);
            *m = nullptr;
        }
    View(downPanel, false);
    View(infoPanelMarket, false);
    if (infoText) infoText->SetActive(true);
    TrunCatePanel(downScrollpanel);
    playerFishsCount = 0;
    RefreshTotal();
}

void MarketManagerScript::TrunCatePanel(GameObject* parent) {
    if (!parent) return;
    for (BtFishConfig* b : parent->GetComponentsInChildren<BtFishConfig>(true)) world().Destroy(b->gameObject());
}

void MarketManagerScript::LoadDownPanel() {
    View(downPanel, true);
    TrunCatePanel(downScrollpanel);
    const auto* fishes = Fishes();
    const GameManager* gm = GameManager::Instance();
    playerFishsCount = fishes ? static_cast<int>(fishes->size()) : 0;
    for (int i = 0; i < playerFishsCount && downScrollpanel && world().HasTemplate(buttonFishPrefab); ++i) {
        const NetFish& f = (*fishes)[static_cast<size_t>(i)];
        GameObject* o = world().Instantiate(buttonFishPrefab, &downScrollpanel->transform());
        BtFishConfig* b = o ? o->GetComponent<BtFishConfig>() : nullptr;
        if (!b) continue;
        b->market = this;
        b->fishId = f.ID;
        // The position in the keepnet, needed beside fishId because two kept fish can be of the
        // same species.
        b->btIndex = i;
        const GameManager::GameFish* s = gm ? gm->Fish(f.ID) : nullptr;
        if (b->img && s) b->img->sprite = Sprite::Named(s->Icon);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f.weight));
        if (b->text) b->text->text = buf;
    }
    // Five fish at the default cell width need 110 * 5 + 8 = 558. The height is left as it was.
    if (downScrollpanel)
        if (auto* rt = downScrollpanel->GetComponent<RectTransform>())
            rt->SetSizeDelta({listCellWidth * static_cast<float>(playerFishsCount) + 8.0f, rt->sizeDelta().y});
    RefreshTotal();
}

void MarketManagerScript::ResetDownPanel() {
    if (Empty()) {
        RefreshTotal();
        return;
    }
    LoadDownPanel();
    for (BtFishConfig* b : downScrollpanel ? downScrollpanel->GetComponentsInChildren<BtFishConfig>(true) : std::vector<BtFishConfig*>{})
        b->ResSellectedButton();
}

void MarketManagerScript::InfoPanelLoad(int index) {
    currentIndex = index;
    View(infoPanelMarket, false);
    LoadItemToViewContaine(index);
    // InfoPanelView takes no index and reads currentIndex when it runs, so after quick presses it
    // fills in the latest choice.
    Schedule(0.4f, [this] { InfoPanelView(); }, "InfoPanelView");
    if (downScrollpanel)
        for (BtFishConfig* b : downScrollpanel->GetComponentsInChildren<BtFishConfig>(true)) b->ResSellectedButton();
}

void MarketManagerScript::InfoPanelView() {
    // The keepnet can be sold out during the 0.4 second wait, and the panel must then stay hidden.
    if (Empty()) return;
    if (info) info->LoadFishInfo(currentIndex);
    View(infoPanelMarket, true);
}

void MarketManagerScript::LoadItemToViewContaine(int index) {
    const auto* fishes = Fishes();
    const GameManager* gm = GameManager::Instance();
    if (!fishes || !gm || index < 0 || static_cast<size_t>(index) >= fishes->size()) return;
    const NetFish& f = (*fishes)[static_cast<size_t>(index)];
    const GameManager::GameFish* s = gm->Fish(f.ID);
    selectFish = s ? s->ShopModel : std::string();
    const float scale = FishScale(f.weight);
    // The slots take turns: the new fish goes into the one not in use, so the fish on show stays
    // whole while it slides away. With the starting value 1, the first fish goes into slot two.
    const bool intoOne = currentFishContainer != 1;
    GameObject* slot = intoOne ? viewFishContainerOne : viewFishContainerTwo;
    // A reference, so the new model is stored in the member itself. Until then it may still hold
    // the earlier fish of this slot, which is destroyed first.
    GameObject*& model = intoOne ? currentFishInContainerOne : currentFishInContainerTwo;
    if (model && world().IsAlive(model)) world().Destroy(*model);
    model = nullptr;
    if (slot && !selectFish.empty() && world().HasTemplate(selectFish)) {
        model = world().Instantiate(selectFish, &slot->transform());
        if (model) {
            // The model hangs from its mouth: centre its body on the slot so it turns in place.
            model->transform().localPosition = {0, 0, 5.0f * scale};
            model->transform().localScale = {scale, scale, scale};
            if (auto* a = model->GetComponent<Animator>()) a->SetTrigger("OnHands");
        }
    }
    // The new slot starts off stage, at x -2.5 when browsing left and at 2.5 otherwise.
    if (slot) slot->transform().localPosition = {leftToward ? -kOffStage : kOffStage, 0, kStageZ};
    currentFishContainer = intoOne ? 1 : 2;
    moveContainerOne = moveContainerTwo = true;
}

void MarketManagerScript::RightFishLoad() {
    if (Empty() || playerFishsCount <= 1) return;
    world().log().Info("W prawo Market");
    // With three fish, index 2 wraps round to 0.
    InfoPanelLoad(currentIndex + 1 >= playerFishsCount ? 0 : currentIndex + 1);
}

void MarketManagerScript::LeftFishLoad() {
    if (Empty()) {
        ShowEmpty();
        return;
    }
    if (playerFishsCount <= 1) return;
    world().log().Info("W lewo Market");
    // Must be set before InfoPanelLoad, which leads to the code that picks the starting side from
    // it.
    leftToward = true;
    // Wraps by the fish kept now: after a sale the list is one shorter.
    const int count = static_cast<int>(Fishes()->size());
    // With three fish, index 0 wraps to 2. If index 4 was shown and three fish are left, min(3, 2)
    // gives 2, which is still inside the list.
    InfoPanelLoad(currentIndex - 1 < 0 ? count - 1 : std::min(currentIndex - 1, count - 1));
}

void MarketManagerScript::Update() {
    const float dt = world().time().deltaTime;
    SlideStageSlot(world(), viewFishContainerOne, currentFishContainer == 1, leftToward, moveContainerOne, leftTowardOne, currentFishInContainerOne, dt, {kSlideSpeed, kTurnSpeed, kOffStage});
    SlideStageSlot(world(), viewFishContainerTwo, currentFishContainer == 2, leftToward, moveContainerTwo, leftTowardTwo, currentFishInContainerTwo, dt, {kSlideSpeed, kTurnSpeed, kOffStage});
    // The shared direction is dropped only when both slots have raised their own flag. Clearing it
    // after the first would turn the other one round in mid slide.
    if (leftTowardOne && leftTowardTwo) leftToward = leftTowardOne = leftTowardTwo = false;
}

int MarketManagerScript::KeepnetValue() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    // Summed in 64 bits and capped at the largest int, so a huge keepnet can't wrap to a negative
    // total. A fish of unknown species adds nothing.
    long long total = 0;
    for (const NetFish& f : gm->PlayerData_.PlayerNets.Fishes)
        if (const GameManager::GameFish* s = gm->Fish(f.ID)) total += MarketPrice(f.weight, s->KgSellValue, gm->PlayerData_.GameOld);
    return static_cast<int>(std::min<long long>(total, 2147483647LL));
}

void MarketManagerScript::RefreshTotal() {
    const bool any = !Empty();
    if (sellAllButton) sellAllButton->SetActive(any);
    for (GameObject* a : arrows)
        if (a) a->SetActive(any);
    if (totalText) totalText->text = any ? TradeText("UI_TOTAL", "Total") + ": <b>" + std::to_string(KeepnetValue()) + "</b> " + TradeText("COINS", "coins") : "";
}

void MarketManagerScript::SellAll() {
    GameManager* gm = GameManager::Instance();
    if (!gm || Empty()) return;
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    PlayerData& p = gm->PlayerData_;
    {
        // Every fish that leaves is paid, all in one transaction.
        PlayerData::WriteTogether sale(p);
        long long paid = 0;
        while (!p.PlayerNets.Fishes.empty()) {
            // Copied, because the removal below ends the life of the element that back() refers
            // to.
            const NetFish f = p.PlayerNets.Fishes.back();
            // A refused removal ends the loop, which would otherwise never finish. Fish already
            // taken out are still paid for below.
            if (!p.RemoveFishFromNet(static_cast<int>(p.PlayerNets.Fishes.size()) - 1)) break;
            if (const GameManager::GameFish* s = gm->Fish(f.ID)) paid += MarketPrice(f.weight, s->KgSellValue, p.GameOld);
        }
        if (paid > 0) p.AddSubCoins(static_cast<int>(std::min<long long>(paid, 2147483647LL)));
    }
    // The index is static and outlives this component, so it must not keep pointing into the
    // emptied list.
    currentIndex = 0;
    ShowEmpty();
}

void MarketManagerScript::BackButton() {
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    world().scenes().LoadScene("MainScene");
}

}  // namespace rw
