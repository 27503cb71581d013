#pragma once
// What the shop and the market read of the catalogue and the profile, by
// category word: one item's shop fields whatever its record type, the
// per-category rules, and the prices.
//
//   category    first on sale  stage height  sold per sale
//   Rod         1              0.2           Amount
//   Reel, Float 1              0             Amount
//   Line        1              0.1           the pack (or what is left of it)
//   Hook, Bait  1              0             the pack (or what is left of it)
//   Groundbait  0              0             the pack (or what is left of it)
//   Boat, Sonar 0              0             Amount
//   Net         1              0             1 (the current keepnet)
//   Catapult    0              0             1 (the current catapult)

#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerData.h"

namespace rw {

class GameManager;

struct ShopItem {
    std::string icon;
    std::string shopModel;
    std::string name;       // designer name, shown when the language files lack the key
    std::string nameKey;
    std::string descKey;
    int price = 0;
    int amount = 1;         // units one purchase gives
    bool isDiscount = false;
    // Figures the player compares items by; below 0 when the kind has none.
    float strength = -1.0f; // rods and lines: the strength the fight uses
    float volume = -1.0f;   // keepnets: kg held
    float range = -1.0f;    // m: rods' longest cast, sonars, catapults
    float retrieve = -1.0f; // reels: line won per turn against the starter reel's 1
    float drag = -1.0f;     // reels: how hard the drag brakes against the starter reel's 1
};

// The shop's categories in button order.
const std::vector<std::string>& ShopCategories();
bool IsShopCategory(std::string_view type);
// False for an unknown category or id.
bool ShopItemOf(const GameManager& gm, std::string_view type, int id, ShopItem& out);
int FirstIdOnSale(std::string_view type);
float StageHeight(std::string_view type);
// The owned list of a counted category (null for Net, Catapult and unknown words).
const std::vector<CountedItem>* OwnedList(const PlayerData& p, std::string_view type);
// Units owned of an item: -1 unlimited, 0 none. Net and Catapult: 1 when current.
int OwnedAmount(const PlayerData& p, std::string_view type, int id);
// The stored current-tackle key ("CurrentROD" ...) of the six fitted
// kinds; null for the others.
const char* CurrentKey(std::string_view type);
// The fitted item of a kind (the current keepnet and catapult too); -1 none.
int FittedId(const PlayerData& p, std::string_view type);
// Fits an item of the six fitted kinds: stored under its current key and
// in the profile's field. False for another kind.
bool SetFitted(PlayerData& p, std::string_view type, int id);

// The daily offer of the first four play days: factor and label.
struct DayOffer {
    bool runs = false;
    float factor = 1.0f;
    std::string label;  // "-40%" ... or empty
};
DayOffer DayOfferFor(int gameOld);
// Buy price: the catalogue price, times the offer's factor for an item the
// offer covers, truncated toward zero.
int BuyPrice(const ShopItem& item, const DayOffer& offer);

// A sale: the units it takes and what it pays (0.3 of the price, at least 1;
// a pack of which fewer units are owned pays for those only).
struct Sale {
    int units = 0;
    int price = 0;
};
Sale SaleOf(std::string_view type, const ShopItem& item, int owned);

// The market's price of a fish: weight x KgSellValue truncated, plus the
// early-days bonus (30 % on days 0 and 1, 20 %, 15 %, 10 % on days 2, 3,
// 4, truncated), at least 1.
int MarketPrice(float weight, float kgSellValue, int gameOld);

}  // namespace rw
