/*
 * Answers the shop's questions about an item from its category word and id, so that callers need
 * not know the record types. ShopItemOf copies a catalogue record into the common ShopItem, which
 * BuyPrice and SaleOf then price; OwnedList, OwnedAmount and FittedId read the profile, and
 * SetFitted writes to it. An unknown word gets a neutral result such as false, null, 0 or -1.
 * Nothing is kept between calls apart from the constant category list.
 */
#include "trade/ShopCatalogue.h"

#include <cmath>
#include <limits>

#include "core/GameManager.h"

namespace rw {

namespace {

// C++ does not define the cast of a double outside the range of int, so such values are clamped
// first, and infinity or NaN becomes 0. Fractions are dropped: 7.5 gives 7 and -7.5 gives -7.
int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // toward zero
}

// Works for a record type that has these eight fields by name; one that lacks a field does not
// compile.
template <class R>
ShopItem Common(const R& r) {
    ShopItem s;
    s.icon = r.Icon;
    s.shopModel = r.ShopModel;
    s.name = r.Name;
    s.nameKey = r.Language_key_name;
    s.descKey = r.Language_key_desc;
    s.price = r.Price;
    s.amount = r.Amount;
    s.isDiscount = r.isDiscount;
    return s;
}

bool Pack(std::string_view t) { return t == "Line" || t == "Hook" || t == "Bait" || t == "Groundbait"; }

}  // namespace

const std::vector<std::string>& ShopCategories() {
    static const std::vector<std::string> c{"Rod", "Reel", "Line", "Float", "Hook", "Bait",
                                            "Boat", "Sonar", "Groundbait", "Net", "Catapult"};
    return c;
}

bool IsShopCategory(std::string_view t) {
    for (auto& c : ShopCategories())
        if (c == t) return true;
    return false;
}

// out is written only once the record is found, so on false it keeps what the caller had. Figures
// a kind does not set stay at -1 from ShopItem's defaults.
bool ShopItemOf(const GameManager& gm, std::string_view t, int id, ShopItem& out) {
    if (t == "Rod") {
        const auto* r = gm.Rod(id);
        if (!r) return false;
        out = Common(*r);
        out.strength = r->Tenson;
        out.range = r->range_cast;
        return true;
    }
    if (t == "Reel") {
        const auto* r = gm.Reel(id);
        if (!r) return false;
        out = Common(*r);
        out.retrieve = r->Retrieve;
        out.drag = r->Drag;
        return true;
    }
    if (t == "Line") {
        const auto* r = gm.Line(id);
        if (!r) return false;
        out = Common(*r);
        out.strength = r->Tenson;
        return true;
    }
    if (t == "Net") {
        const auto* r = gm.Net(id);
        if (!r) return false;
        out = Common(*r);
        out.volume = r->Volume;
        return true;
    }
    if (t == "Sonar") {
        const auto* r = gm.Sonar(id);
        if (!r) return false;
        out = Common(*r);
        out.range = r->Range;
        return true;
    }
    if (t == "Catapult") {
        const auto* r = gm.Catapult(id);
        if (!r) return false;
        out = Common(*r);
        out.range = r->Range;
        return true;
    }
    auto take = [&](const auto* r) {
        if (!r) return false;
        out = Common(*r);
        return true;
    };
    if (t == "Float") return take(gm.Float(id));
    if (t == "Hook") return take(gm.Hook(id));
    if (t == "Bait") return take(gm.Bait(id));
    if (t == "Boat") return take(gm.Boat(id));
    if (t == "Groundbait") return take(gm.Groundbait(id));
    return false;
}

// The shop view's list and arrows start here, so id 0 of the seven kinds that give 1 is skipped
// there.
int FirstIdOnSale(std::string_view t) {
    return t == "Rod" || t == "Reel" || t == "Line" || t == "Float" || t == "Hook" || t == "Bait" || t == "Net" ? 1 : 0;
}

float StageHeight(std::string_view t) { return t == "Rod" ? 0.2f : t == "Line" ? 0.1f : 0.0f; }

const std::vector<CountedItem>* OwnedList(const PlayerData& p, std::string_view t) {
    if (t == "Rod") return &p.PlayerRods;
    if (t == "Reel") return &p.PlayerReels;
    if (t == "Line") return &p.PlayerLines;
    if (t == "Float") return &p.PlayerFloats;
    if (t == "Hook") return &p.PlayerHooks;
    if (t == "Bait") return &p.PlayerBaits;
    if (t == "Boat") return &p.PlayerBoats;
    if (t == "Sonar") return &p.PlayerSonars;
    if (t == "Groundbait") return &p.PlayerGroundbaits;
    return nullptr;
}

int OwnedAmount(const PlayerData& p, std::string_view t, int id) {
    if (t == "Net") return p.idcurrentNet == id ? 1 : 0;
    // -1 marks no catapult, so without the id >= 0 test asking for id -1 would count as owned.
    if (t == "Catapult") return p.idcurrentCatapult == id && id >= 0 ? 1 : 0;
    // Ilosc is passed through, so -1 for unlimited reaches the caller; test ownership with != 0,
    // not > 0.
    if (const auto* list = OwnedList(p, t))
        for (const CountedItem& e : *list)
            if (e.ID == id) return e.Ilosc;
    return 0;
}

const char* CurrentKey(std::string_view t) {
    if (t == "Rod") return "CurrentROD";
    if (t == "Reel") return "CurrentREEL";
    if (t == "Line") return "CurrentLINE";
    if (t == "Float") return "CurrentFLOAT";
    if (t == "Hook") return "CurrentHOOK";
    if (t == "Bait") return "CurrentBAIT";
    return nullptr;
}

int FittedId(const PlayerData& p, std::string_view t) {
    if (t == "Rod") return p.idCurrentRod;
    if (t == "Reel") return p.idCurrentReel;
    if (t == "Line") return p.idCurrentLine;
    if (t == "Float") return p.idCurrentFloat;
    if (t == "Hook") return p.idCurrentHook;
    if (t == "Bait") return p.idcurrentBait;
    if (t == "Net") return p.idcurrentNet;
    if (t == "Catapult") return p.idcurrentCatapult;
    return -1;
}

bool SetFitted(PlayerData& p, std::string_view t, int id) {
    const char* key = CurrentKey(t);
    if (!key) return false;
    p.SetCurrentItemUsePrefs(key, id);
    return true;
}

DayOffer DayOfferFor(int gameOld) {
    DayOffer o;
    // Past day 4 the default offer goes back, with runs false, so BuyPrice returns the catalogue
    // price.
    if (gameOld > 4) return o;
    o.runs = true;
    switch (gameOld) {
        case 1: o.factor = 0.6f; o.label = "-40%"; break;
        case 2: o.factor = 0.7f; o.label = "-30%"; break;
        case 3: o.factor = 0.8f; o.label = "-20%"; break;
        case 4: o.factor = 0.9f; o.label = "-10%"; break;
        default: break;  // a counter of 0 or less: the offer runs at full price
    }
    return o;
}

int BuyPrice(const ShopItem& item, const DayOffer& offer) {
    if (!offer.runs || !item.isDiscount) return item.price;
    // In whole percent: 0.7 as a float times 100 truncates to 69, not 70.
    const long long percent = std::llround(static_cast<double>(offer.factor) * 100.0);
    // Multiplied as long long, since price times percent can exceed int. A price of 199 at factor
    // 0.7 gives 199 * 70 / 100 = 139.
    return static_cast<int>(static_cast<long long>(item.price) * percent / 100);
}

Sale SaleOf(std::string_view t, const ShopItem& item, int owned) {
    constexpr double kSellPercent = 0.3;
    Sale s;
    const int base = std::max(1, Trunc(kSellPercent * item.price));
    if (t == "Net" || t == "Catapult") return {1, base};
    if (!Pack(t)) return {item.amount, base};
    // An owned count of -1 (unlimited) fails the first test and sells a whole pack. With a price
    // of 200 and 3 left of 10, the pay is 0.3 * 200 * 3 / 10 = 18. An amount of 0 cannot pass both
    // tests, so the division is by a positive number.
    if (owned >= 0 && owned < item.amount) {
        s.units = owned;
        s.price = std::max(1, Trunc(kSellPercent * item.price * static_cast<double>(owned) / static_cast<double>(item.amount)));
        return s;
    }
    return {item.amount, base};
}

// The two truncations lose their fractions separately: a weight of 2.5 at 10 per kg on day 1 gives
// 25, then a bonus of 7 from 7.5, so 32.
int MarketPrice(float weight, float kgSellValue, int gameOld) {
    const int base = Trunc(static_cast<double>(weight) * static_cast<double>(kgSellValue));
    double share = 0.0;
    switch (gameOld) {
        case 0: case 1: share = 0.3; break;
        case 2: share = 0.2; break;
        case 3: share = 0.15; break;
        case 4: share = 0.1; break;
        default: break;
    }
    const int bonus = Trunc(share * base);
    // Added in long long, as base may already be the largest int; the result is then held between
    // 1 and that maximum.
    const long long total = static_cast<long long>(base) + bonus;
    return total < 1 ? 1 : total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
}

}  // namespace rw
