#pragma once
// One row of the tournament result panel: a place (1 to 3) or the
// player's own place after the third.

#include "platform/Component.h"

namespace rw {

class GameObject;
class Image;
class Text;

class TournamentDoneResultItemHandle : public Component {
public:
    GameObject* AvatarImageNone = nullptr;  // shown until a picture arrives
    GameObject* AvatarFBObject = nullptr;   // holds avatarFBImage
    GameObject* AvatarFBBorder = nullptr;
    Image* avatarFBImage = nullptr;
    Text* playerNameText = nullptr;
    Text* playerValueText = nullptr;
    Text* playerPlaceText = nullptr;        // own row: "Your place 12"
    Image* background = nullptr;            // tinted on the player's own row
};

}  // namespace rw
