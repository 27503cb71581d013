#pragma once
// The small panel of the ranking screen with the player's own name, level,
// awards and picture. The profile refreshes it after a social sign-in.

#include "core/PlayerPanelView.h"
#include "platform/Component.h"

namespace rw {

class GameObject;
class Image;
class Text;

class PlayerPanel : public Component, public PlayerPanelView {
public:
    Text* playerName_text = nullptr;
    Text* playerLevel_text = nullptr;
    Text* playerAwards_text = nullptr;
    Image* playerAvatar_image = nullptr;
    GameObject* playerAvatar_none = nullptr;  // the drawn stand-in, shown until the picture arrives

    // Shows the profile's Name, Level and Awards (each figure with its
    // label) and, once downloaded, its picture.
    void RefreshPlayer() override;
    // Name changing and picture loading are not part of this panel.
    void OpenChangeName() {}
    void GetAvatar() {}

    void Start() override { RefreshPlayer(); }
};

}  // namespace rw
