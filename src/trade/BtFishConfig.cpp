/*
 * Links one list button to the market: a press hands over its index, and the background colour
 * follows the market's shared current index, staying normal while the two differ.
 */
#include "trade/BtFishConfig.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "trade/MarketManagerScript.h"

namespace rw {

void BtFishConfig::Start() {
    image = gameObject().GetComponent<Image>();
    if (image) image->color = imageBtNormal;
    if (Button* b = gameObject().GetComponent<Button>()) b->onClick.AddListener([this] { PressBT(); });
    ResSellectedButton();
}

void BtFishConfig::PressBT() {
    // Looked up at the first press when not given, and kept; the colour needs only the static
    // index.
    if (!market) market = world().FindObjectOfType<MarketManagerScript>();
    if (market) market->ClickInButtonOnScroll(btIndex);
}

void BtFishConfig::ResSellectedButton() {
    if (!image) image = gameObject().GetComponent<Image>();
    if (!image) return;
    const Color want = btIndex == MarketManagerScript::currentIndex ? imageBtSelected : imageBtNormal;
    if (image->color.r != want.r || image->color.g != want.g || image->color.b != want.b || image->color.a != want.a) image->color = want;
}

}  // namespace rw
