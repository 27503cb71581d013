#pragma once
// One gift slot of the daily wheel. When the wheel opens each slot draws
// its gift from its table: r from 0 to 100, the last row whose interval
// holds r names the kind ("Coin" when none does). Coins are 100 to 999,
// the low half more likely; tackle is a catalogue id of its category
// (never the free starter item 0 of rods, reels, lines, floats, hooks and
// baits). Only the slot under the arrow gives its gift.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;
class Text;
class Random;

class SpinGifts : public Component {
public:
    struct Gifs {
        std::string itemType;   // "Coin" or a category word
        Vec2 interval{};        // draw range x..y on 0..100, both ends included
    };

    // ---- fields ------------------------------------------------------------
    int index = 0;                   // position in the wheel's slot list (authored)
    Image* giftImage = nullptr;      // (authored)
    Text* textAmount = nullptr;      // (authored)
    int amountItem = 1;              // units given
    std::vector<Gifs> gifts;         // the draw table (authored)
    std::string itemTypeSpin = "Coin";  // the drawn kind
    int randomId = 1;                // the drawn catalogue id, or the coins for "Coin"
    // False when the drawn kind is one the wheel cannot give (nothing is
    // given for it); the slot then shows an empty picture.
    bool drawnKnown = true;

    // ---- operations --------------------------------------------------------
    // Draws the gift (done at start from the world's random source).
    void Draw(Random& random);
    // Gives the gift when `indexGift` is this slot; true when it gave.
    bool GiveItem(int indexGift);
    // The slot's pictures and text stop taking touches.
    void OffRaycastTarget();
    // "+350" or the item's name and amount: what the player wins here.
    std::string GiftCaption() const;

    void Start() override;

private:
    bool drawn_ = false;
};

}  // namespace rw
