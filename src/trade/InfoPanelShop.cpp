/*
 * Fills the shop panel for one item, then buys, sells or fits that item. LoadInfoPanelInformation
 * works out the price and the units and leaves them in fields; Buy and Sell take them from there,
 * so a load must come before any action. Start reads the day's offer into fields that each later
 * load uses. ButtonAction picks the action by the shop's view mode and may put the confirmation
 * panel before Buy. A completed purchase or fitting ends in Reload, which prices the item afresh.
 */
#include "trade/InfoPanelShop.h"

#include <cstdio>

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/ShopCatalogue.h"
#include "trade/ShopManagerScript.h"
#include "trade/TradeText.h"

namespace rw {

namespace {

// A null object is skipped, and SetActive is called only when the state really changes.
void Show(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
void Set(Text* t, const std::string& s) {
    if (t) t->text = s;
}
// Rounds to the given number of decimals: 2.456 with 2 gives "2.46". snprintf cuts a text too long
// for the buffer instead of writing past it.
std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}
// A type without a key in CurrentKey has no fitted item to change, so it gets no fit button.
bool Fittable(const std::string& t) { return CurrentKey(t) != nullptr; }

}  // namespace

// Looks the shop up on first use and keeps it in the field; the result may still be null, so
// callers test it before using the field.
ShopManagerScript* InfoPanelShop::Shop() {
    if (!shop) shop = world().FindObjectOfType<ShopManagerScript>();
    return shop;
}

void InfoPanelShop::Start() {
    buyForText = TradeText("BUY_FOR", "Buy for");
    sellForText = TradeText("SELL_FOR", "Sell for");
    onlyToday = TradeText("ONLY_TODAY", "Only today!");
    const GameManager* gm = GameManager::Instance();
    // Without a game manager the panel behaves as on play day 1. The day is read once here, so the
    // offer stays the same until the panel is started again.
    playerDays = gm ? gm->PlayerData_.GameOld : 1;
    const DayOffer offer = DayOfferFor(playerDays);
    isDiscount = offer.runs;
    percentageDiscount = offer.factor;
    if (isDiscount) {
        Set(textOnlyToday, onlyToday);
        // An offer without a label leaves the authored text of the tag in place.
        if (!offer.label.empty()) Set(textPercentage, offer.label);
    }
    Show(confirmPanel, false);
}

void InfoPanelShop::Say(const std::string& m) { Set(textMessage, m); }

// Type and id are stored first because Reload repeats this call from them. The buttons, tag,
// question and message are then reset, so every early return below starts from a clean panel and
// shows nothing of the previous item.
void InfoPanelShop::LoadInfoPanelInformation(const std::string& itemType, int id) {
    currentItemId = id;
    currentItemType = itemType;
    Show(buttonObject, true);
    Show(discountTag, false);
    Show(fitButton, false);
    Show(confirmPanel, false);
    Say("");
    GameManager* gm = GameManager::Instance();
    ShopItem item;
    if (!gm || !ShopItemOf(*gm, itemType, id, item)) {
        Show(buttonObject, false);
        Set(textItemTitle, "");
        Set(textItemDescription, "");
        Set(textItemPrice, " ");
        Set(textItemAmount, " ");
        Set(textStats, "");
        Set(textBadge, "");
        return;
    }
    const PlayerData& p = gm->PlayerData_;
    Set(textItemTitle, TradeText(item.nameKey, item.name));
    Set(textItemDescription, TradeText(item.descKey, ""));

    // What the player compares by, and whether it is already theirs.
    std::string stats;
    // Adds a line break before each figure except the first, so the text neither starts nor ends
    // with an empty line.
    auto line = [&](const std::string& s) { stats += (stats.empty() ? "" : "\n") + s; };
    // A negative figure means that the item does not have it and the line is left out; zero is
    // still shown.
    if (item.strength >= 0) line(TradeText("UI_STRENGTH", "Strength") + ": " + Fixed(item.strength, 2));
    if (item.volume >= 0) line(TradeText("UI_VOLUME", "Holds") + ": " + Fixed(item.volume, 1) + " kg");
    if (item.range >= 0) line(TradeText("UI_RANGE", "Range") + ": " + Fixed(item.range, 0) + " m");
    if (item.retrieve >= 0) line(TradeText("UI_RETRIEVE", "Retrieve") + ": " + Fixed(item.retrieve, 2) + "x");
    if (item.drag >= 0) line(TradeText("UI_DRAG", "Drag") + ": " + Fixed(item.drag, 2) + "x");
    const int owned = OwnedAmount(p, itemType, id);
    // A matching id is not enough: the fitted id can equal this one while none is owned.
    const bool fitted = FittedId(p, itemType) == id && owned != 0;
    std::string badge;
    if (fitted) badge = "<color=#5fd068>" + TradeText("UI_FITTED", "Fitted") + "</color>";
    else if (owned != 0) badge = "<color=yellow>" + TradeText("UI_OWNED", "Owned") + (owned > 0 ? " " + std::to_string(owned) : "") + "</color>";

    if (shop && Shop()->viewMode == ShopManagerScript::ViewMode::Shop) {
        // The keepnet and catapult in use are not sold again.
        if ((itemType == "Net" && id == p.idcurrentNet) || (itemType == "Catapult" && id == p.idcurrentCatapult)) {
            Show(buttonObject, false);
            Set(textItemPrice, " ");
            Set(textItemAmount, " ");
            Set(textStats, stats);
            Set(textBadge, badge);
            return;
        }
        // Rebuilt from the fields set in Start, so every item is priced by the same offer. The
        // label is left empty because it was already written there.
        const DayOffer offer{isDiscount, percentageDiscount, ""};
        currentItemPrice = BuyPrice(item, offer);
        // The tag needs a price that really differs; an offer that leaves it unchanged after
        // BuyPrice would show the same number as old and new.
        if (isDiscount && item.isDiscount && currentItemPrice != item.price) {
            Show(discountTag, true);
            Set(textOldPrice, std::to_string(item.price));
        }
        amountItem = item.amount;
        // For packs only: 50 coins for 20 units adds "2.50". It uses the price after the offer,
        // and must come before the figures are written to textStats at the end.
        if (item.amount > 1) line(TradeText("UI_PER_UNIT", "per unit") + ": " + Fixed(static_cast<float>(currentItemPrice) / static_cast<float>(item.amount), 2));
        Set(textItemPrice, std::to_string(currentItemPrice));
        Set(textItemAmount, std::to_string(amountItem));
        Set(textButton, buyForText + " " + std::to_string(currentItemPrice));
    } else {
        playerAmountItems = owned;
        // The price and units of one sale come from the same call, and Sell later uses this pair
        // unchanged, so the coins paid match the units taken.
        const Sale sale = SaleOf(itemType, item, owned);
        sellCurrentItemPrice = sale.price;
        amountItem = sale.units;
        Set(textItemPrice, std::to_string(sale.price));
        // The amount shown is the amount the sale takes.
        Set(textItemAmount, std::to_string(sale.units));
        Set(textButton, sellForText + " " + std::to_string(sale.price));
        // Where the shop's range starts at id 1, item 0 is the starter piece and cannot be sold.
        // Where the range starts at 0, item 0 is sold like the others.
        const bool starter = FirstIdOnSale(itemType) == 1 && id == 0;
        if (starter || owned == 0) {
            Show(buttonObject, false);
            Set(textItemPrice, " ");
            Set(textItemAmount, " ");
        }
        // Decided apart from the sell button, so an owned starter item can still be fitted
        // although it has no sale.
        Show(fitButton, Fittable(itemType) && owned != 0 && !fitted);
    }
    Set(textStats, stats);
    Set(textBadge, badge);
}

void InfoPanelShop::Reload() {
    LoadInfoPanelInformation(currentItemType, currentItemId);
    if (Shop()) shop->RefreshListHighlights();
}

void InfoPanelShop::ButtonAction() {
    if (!Shop()) return;
    if (shop->viewMode == ShopManagerScript::ViewMode::Shop) {
        // The limit itself does not ask: 1000 coins buys at once, 1001 opens the question. Without
        // a confirmation panel the purchase also goes straight through.
        if (currentItemPrice > kConfirmAbove && confirmPanel) {
            Set(confirmText, TradeText("UI_CONFIRM_BUY", "Buy this for") + " <b>" + std::to_string(currentItemPrice) + "</b> " +
                                 TradeText("COINS", "coins") + "?");
            Show(confirmPanel, true);
            confirmPanel->transform().SetAsLastSibling();  // over the list built after it
            return;
        }
        Buy();
    } else {
        Sell();
    }
}

void InfoPanelShop::ConfirmYes() {
    Show(confirmPanel, false);
    Buy();
}

void InfoPanelShop::ConfirmNo() { Show(confirmPanel, false); }

bool InfoPanelShop::Buy() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    PlayerData& p = gm->PlayerData_;
    // The new keepnet has to hold the fish already kept, so this is tested before any coins move.
    // Refusals return without Reload, which would blank the message just set.
    if (currentItemType == "Net") {
        const GameManager::GameItemNets* net = gm->Net(currentItemId);
        if (!net || net->Volume < p.GetTotalFishVolumeNet()) {
            Say(TradeText("UI_KEEPNET_TOO_SMALL", "Your kept fish do not fit in this keepnet."));
            return false;
        }
    }
    bool bought = false;
    {
        PlayerData::WriteTogether purchase(p);
        // Coins go first and guard the item: if the payment is refused, AddSubItem is not called.
        if (p.AddSubCoins(-currentItemPrice)) bought = p.AddSubItem(currentItemId, currentItemType, amountItem);
    }
    if (!bought) {
        Say(TradeText("UI_NOT_ENOUGH_COINS", "Not enough coins."));
        return false;
    }
    world().log().Info("Kupiono: " + currentItemType + " " + std::to_string(currentItemId));
    Reload();
    return true;
}

bool InfoPanelShop::Sell() {
    GameManager* gm = GameManager::Instance();
    // A load that found nothing to sell leaves zero units, and the sale stops here.
    if (!gm || amountItem <= 0) return false;
    PlayerData& p = gm->PlayerData_;
    const std::string type = currentItemType;
    const int id = currentItemId;
    if (type == "Net") {
        // Selling the keepnet in use puts back keepnet 0, which must hold the fish.
        const GameManager::GameItemNets* first = gm->Net(0);
        if (!first || first->Volume < p.GetTotalFishVolumeNet()) {
            Say(TradeText("UI_KEEPNET_TOO_SMALL", "Your kept fish do not fit in this keepnet."));
            return false;
        }
    }
    // Taken once, so that the profile, the payment and the list below all work from the same two
    // numbers.
    const int units = amountItem, price = sellCurrentItemPrice;
    {
        PlayerData::WriteTogether sale(p);
        // Units leave before coins arrive; if they cannot be taken, the return skips the payment.
        if (!p.AddSubItem(id, type, -units)) return false;
        p.AddSubCoins(price);
        // A part of the fitted stack sold: it stays fitted while any is left.
        if (CurrentKey(type) && FittedId(p, type) == id && OwnedAmount(p, type, id) == 0) SetFitted(p, type, 0);
    }
    world().log().Info("Sprzedano !");
    world().log().Info("Odejmij: " + std::to_string(units));
    // These two types are handed to ChangeDownPanel and skip the change of amounts in the list
    // below.
    if (type == "Net" || type == "Catapult") {
        shop->ChangeDownPanel(type);
        return true;
    }
    if (shop->downScrollpanel)
        for (BTconfig* b : shop->downScrollpanel->GetComponentsInChildren<BTconfig>(true)) b->AddSubAmountTextButton(id, -units);
    if (OwnedAmount(p, type, id) != 0) Reload();
    return true;
}

void InfoPanelShop::FitItem() {
    GameManager* gm = GameManager::Instance();
    const char* key = CurrentKey(currentItemType);
    if (!gm || !key) return;
    PlayerData& p = gm->PlayerData_;
    // Tested against zero and not for a positive amount, so items owned without a count can be
    // fitted too.
    if (OwnedAmount(p, currentItemType, currentItemId) == 0) return;
    SetFitted(p, currentItemType, currentItemId);
    Reload();
}

}  // namespace rw
