/*
 * Copies the name, level, awards and picture held by the game manager into whichever widgets are
 * assigned, and changes nothing when no game manager exists.
 */
#include "online/PlayerPanel.h"

#include <string>

#include "core/GameManager.h"
#include "online/OnlineText.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace rw {

void PlayerPanel::RefreshPlayer() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    if (playerName_text) playerName_text->text = p.Name;
    if (playerLevel_text) playerLevel_text->text = OnlineText("UI_LEVEL") + " " + std::to_string(p.Level);
    if (playerAwards_text) playerAwards_text->text = OnlineText("UI_AWARDS") + " " + std::to_string(p.Awards);
    const bool picture = p.AvatarPicture && p.AvatarPicture->Valid();
    if (playerAvatar_image) {
        playerAvatar_image->gameObject().SetActive(picture);
        if (picture)
            playerAvatar_image->sprite = Sprite::Create(p.AvatarPicture, Rect{0, 0, float(p.AvatarPicture->width),
                                                                              float(p.AvatarPicture->height)});
    }
    if (playerAvatar_none) playerAvatar_none->SetActive(!picture);
}

}  // namespace rw
