/*
 * Draws a prize for a wheel slot, shows it and pays it into the player's profile. Draw picks a
 * kind from the slot's table and then a coin sum or catalogue id, and leaves the result in
 * itemTypeSpin, randomId, amountItem and drawnKnown. GiveItem and GiftCaption only read those
 * fields, so what is shown, named and paid stays the same until the next Draw.
 */
#include "trade/SpinGifts.h"

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/TradeText.h"

namespace rw {

namespace {

struct TackleKind {
    const char* word;
    int firstId;  // 1 for the six kinds whose item 0 is the free starter tackle
};
// A kind listed here also needs a branch in View, or Draw would show a blank icon with an amount
// of 1.
const TackleKind kKinds[] = {{"Rod", 1},  {"Reel", 1}, {"Line", 1}, {"Float", 1},
                             {"Hook", 1}, {"Bait", 1}, {"Boat", 0}, {"Sonar", 0}};

const TackleKind* Kind(const std::string& w) {
    for (auto& k : kKinds)
        if (w == k.word) return &k;
    return nullptr;
}

// The catalogue fields a gift needs, whatever the record type.
struct ItemView {
    std::string icon;
    std::string nameKey;
    std::string name;
    int amount = 1;
};
// Copies the shared fields of a catalogue record into out. An unknown word or a missing record
// returns false and leaves out untouched.
bool View(const GameManager& gm, const std::string& type, int id, ItemView& out) {
    auto take = [&](const auto* rec) {
        if (!rec) return false;
        out = {rec->Icon, rec->Language_key_name, rec->Name, rec->Amount};
        return true;
    };
    if (type == "Rod") return take(gm.Rod(id));
    if (type == "Reel") return take(gm.Reel(id));
    if (type == "Line") return take(gm.Line(id));
    if (type == "Float") return take(gm.Float(id));
    if (type == "Hook") return take(gm.Hook(id));
    if (type == "Bait") return take(gm.Bait(id));
    if (type == "Boat") return take(gm.Boat(id));
    if (type == "Sonar") return take(gm.Sonar(id));
    return false;
}

}  // namespace

// A Draw made before Start, with a random source of the caller's choice, stands: drawn_ keeps
// Start from replacing it.
void SpinGifts::Start() {
    if (!drawn_) Draw(world().random());
}

void SpinGifts::Draw(Random& random) {
    drawn_ = true;
    const float r = random.Range(0.0f, 100.0f);
    // The loop runs on after a match, so on a shared bound the later row wins: with Coin 0..80 and
    // Bait 80..100, exactly 80 gives Bait.
    for (const Gifs& g : gifts)
        if (g.interval.x <= r && r <= g.interval.y) itemTypeSpin = g.itemType;
    GameManager* gm = GameManager::Instance();
    drawnKnown = true;
    if (itemTypeSpin == "Coin") {
        randomId = random.Range(100, 1000);
        // A sum above 500 is drawn once more and the second result stands. With even draws, sums
        // up to 500 come out about 69 % of the time instead of 45 %.
        if (randomId > 500) randomId = random.Range(100, 1000);
        amountItem = 1;
        if (giftImage) {
            giftImage->sprite = Sprite::Named(gm ? gm->CoinsIcon : "coin");
            giftImage->transform().SetLocalEulerAngles({0, 0, 0});
            if (auto* rt = giftImage->gameObject().GetComponent<RectTransform>()) rt->SetSizeDelta({60, 70});
        }
        if (textAmount) textAmount->text = std::to_string(randomId);
        return;
    }
    const TackleKind* k = Kind(itemTypeSpin);
    const int size = gm && k ? gm->CategorySize(itemTypeSpin) : 0;
    // Without a game manager size is 0, so tackle is refused here while coins can still be drawn.
    // A rod category holding only item 0 is refused too (1 <= 1), but a single boat passes (1 > 0)
    // and gives id 0.
    if (!k || size <= k->firstId) {
        // A kind the wheel does not know (or a category with nothing to
        // give) gives nothing: never some other item in its place.
        drawnKnown = false;
        if (giftImage) giftImage->sprite = Sprite{};
        if (textAmount) textAmount->text = "";
        world().log().Warning("SpinGifts: slot " + std::to_string(index) + " drew \"" + itemTypeSpin +
                              "\", which the wheel cannot give; the slot gives nothing");
        return;
    }
    randomId = random.Range(k->firstId, size);
    ItemView v;
    View(*gm, itemTypeSpin, randomId, v);
    amountItem = v.amount;
    if (giftImage) giftImage->sprite = Sprite::Named(v.icon);
    if (textAmount) textAmount->text = amountItem > 1 ? "x" + std::to_string(amountItem) : "";
}

// Keeps no record of having paid: each call with the matching index pays again, so call it once
// per win.
bool SpinGifts::GiveItem(int indexGift) {
    if (indexGift != index) return false;
    GameManager* gm = GameManager::Instance();
    if (!gm || !drawnKnown) return false;
    if (itemTypeSpin == "Coin") {
        world().log().Info("Daj Coins: " + std::to_string(randomId));
        return gm->PlayerData_.AddSubCoins(randomId);
    }
    world().log().Info("Daj: " + itemTypeSpin + " o id: " + std::to_string(randomId));
    return gm->PlayerData_.AddSubItem(randomId, itemTypeSpin, amountItem);
}

std::string SpinGifts::GiftCaption() const {
    if (!drawnKnown) return "";
    if (itemTypeSpin == "Coin") return std::to_string(randomId) + " " + TradeText("COINS", "coins");
    const GameManager* gm = GameManager::Instance();
    ItemView v;
    if (!gm || !View(*gm, itemTypeSpin, randomId, v)) return itemTypeSpin;
    std::string name = TradeText(v.nameKey, v.name);
    return amountItem > 1 ? name + " x" + std::to_string(amountItem) : name;
}

void SpinGifts::OffRaycastTarget() {
    if (auto* own = gameObject().GetComponent<Image>()) own->raycastTarget = false;
    if (giftImage) giftImage->raycastTarget = false;
    if (textAmount) textAmount->raycastTarget = false;
}

}  // namespace rw
