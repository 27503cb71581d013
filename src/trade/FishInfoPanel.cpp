/*
 * Fills the landed-fish panel from the fish controller and the game's fish table when it is shown,
 * then keeps comparing the fish's weight with the free room in the keepnet.
 */
#include "trade/FishInfoPanel.h"

#include <string>

#include "core/GameManager.h"
#include "fishing/FishManager.h"
#include "flow/LanguageManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {

// The fallback serves both a missing language manager and a key that yields no text.
std::string Localised(const std::string& key, const std::string& fallback) {
    if (LanguageManager* lang = LanguageManager::Instance()) {
        std::string s = lang->GetText(key);
        if (!s.empty()) return s;
    }
    return fallback;
}

}  // namespace

void FishInfoPanel::OnShow() {
    if (!fishManager) fishManager = world().FindObjectOfType<FishManager>(true);
    if (infoText) infoText->text.clear();
    if (!fishManager) return;
    const GameManager* gm = GameManager::Instance();
    const GameManager::GameFish* rec = gm ? gm->Fish(fishManager->random_fish_id) : nullptr;
    if (fishName) fishName->text = "<b>" + (rec ? Localised(rec->Language_key_name, rec->Name) : std::string("Fish")) + "</b>";
    if (fishWeight && gm) fishWeight->text = gm->ConvertWeight(fishManager->fish_weight);
    // Run at once, so the warning is there on opening and not a physics step later.
    FixedUpdate();
}

void FishInfoPanel::FixedUpdate() {
    if (!infoText || !fishManager) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // No keepnet at all counts as no room.
    const bool fits = gm->Net(gm->PlayerData_.idcurrentNet) && gm->PlayerData_.GetFreeVolumeNet() >= fishManager->fish_weight;
    const std::string want = fits ? std::string() : Localised("NET_EMPTYSPACE", "Not enough room in the keepnet!");
    if (infoText->text != want) infoText->text = want;
}

}  // namespace rw
