/*
 * Shows one fish from the player's net with its price, and sells it. LoadFishInfo keeps the index
 * and the price in fields and SellButton works from those two, so the panel must be filled before
 * a sale. Once a sale is tried, the market manager is called whether or not the removal worked.
 */
#include "trade/InfoPanelMarket.h"

#include "core/GameManager.h"
#include "platform/Button.h"
#include "platform/PublisherServices.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/MarketManagerScript.h"
#include "trade/ShopCatalogue.h"
#include "trade/TradeText.h"

namespace rw {

void InfoPanelMarket::LoadFishInfo(int indexTab) {
    if (button) button->interactable = true;
    currentIndexTab = indexTab;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const auto& fishes = gm->PlayerData_.PlayerNets.Fishes;
    // The index was stored above even if it is out of range, so switching the button off here is
    // what stops SellButton from using it.
    if (indexTab < 0 || static_cast<size_t>(indexTab) >= fishes.size()) {
        if (button) button->interactable = false;
        return;
    }
    const NetFish& f = fishes[static_cast<size_t>(indexTab)];
    const GameManager::GameFish* s = gm->Fish(f.ID);
    if (!s) return;
    if (textFishTitle) textFishTitle->text = TradeText(s->Language_key_name, s->Name);
    if (textFishDescription) textFishDescription->text = TradeText(s->Language_key_desc, "");
    if (textWeight) textWeight->text = gm->ConvertWeight(f.weight);
    // Kept as a number as well as shown: the sale pays this value and does not price the fish
    // again.
    sellFor = MarketPrice(f.weight, s->KgSellValue, gm->PlayerData_.GameOld);
    if (textFishPrice) textFishPrice->text = std::to_string(sellFor);
}

bool InfoPanelMarket::SellButton() {
    // A press while the button is off ends here, before the interstitial and before the profile is
    // touched.
    if (button && !button->interactable) return false;
    if (PublisherServices* pub = world().services().publisher) pub->ShowInterstitial();
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    PlayerData& p = gm->PlayerData_;
    bool sold = false;
    {
        // The fish leaves and the coins arrive in one transaction: a kill
        // between them leaves the fish unsold, never gone unpaid or paid twice.
        PlayerData::WriteTogether sale(p);
        if (p.RemoveFishFromNet(currentIndexTab)) sold = p.AddSubCoins(sellFor);
    }
    if (button) button->interactable = false;
    if (!market) market = world().FindObjectOfType<MarketManagerScript>();
    if (market) {
        market->LeftFishLoad();
        market->ResetDownPanel();
    }
    return sold;
}

}  // namespace rw
