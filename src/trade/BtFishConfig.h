#pragma once
// One button of the market's list: the species' icon and the weight in kg
// with two decimals; the fish shown has the selected background.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;
class Text;
class MarketManagerScript;

class BtFishConfig : public Component {
public:
    Image* img = nullptr;        // (authored)
    Text* text = nullptr;
    int btIndex = 0;             // index in the keepnet
    int fishId = 0;              // species id
    float weight = 0.0f;         // not filled
    Color imageBtNormal{0.16f, 0.22f, 0.30f, 0.95f};
    Color imageBtSelected{0.58f, 0.40f, 0.08f, 1.0f};  // deep amber: the white weight still reads on it
    Image* image = nullptr;      // fetched at start
    MarketManagerScript* market = nullptr;

    void PressBT();
    void ResSellectedButton();

    void Start() override;
};

}  // namespace rw
