/*
 * Handles the release button of a keepnet row: takes the fish out of the player data, then updates
 * the net displays, plays the splash and destroys the row.
 */
#include "trade/NetFishItem.h"

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "platform/AudioSource.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/SoundPlayer.h"

namespace rw {

void NetFishItem::RemoveFishBtn() {
    GameManager* gm = GameManager::Instance();
    // A refused removal stops here, so there is no splash and the row stays.
    if (!gm || !gm->PlayerData_.RemoveFishFromNet(fishIndex)) return;
    ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    if (tackle) tackle->UpdateNetButtonProgressBar();
    const SoundPlayer* sound = world().FindObjectOfType<SoundPlayer>();
    const FishingScript* angler = world().FindObjectOfType<FishingScript>();
    if (sound && angler && static_cast<size_t>(SoundPlayer::kFishSplash) < sound->Clips.size())
        if (AudioSource* a = angler->gameObject().GetComponent<AudioSource>()) a->PlayOneShot(sound->Clips[SoundPlayer::kFishSplash]);
    if (tackle) tackle->UpdateFishNet();
    // Comes last, since the steps above still work through this component.
    world().Destroy(gameObject());
}

}  // namespace rw
