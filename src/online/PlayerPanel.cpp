#include "online/PlayerPanel.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace rw {

void PlayerPanel::RefreshPlayer() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    if (playerName_text) playerName_text->text = p.Name;
    if (playerLevel_text) playerLevel_text->text = std::to_string(p.Level);
    if (playerAwards_text) playerAwards_text->text = std::to_string(p.Awards);
    if (playerAvatar_image && p.AvatarPicture && p.AvatarPicture->Valid())
        playerAvatar_image->sprite = Sprite::Create(p.AvatarPicture, Rect{0, 0, float(p.AvatarPicture->width),
                                                                          float(p.AvatarPicture->height)});
}

}  // namespace rw
