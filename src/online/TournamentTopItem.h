#pragma once
// One row of the live top list in a tournament fishery: place number,
// name, result, the coins that place would win, and the player's picture.

#include "platform/Component.h"

namespace rw {

class GameObject;
class Image;
class Text;

class TournamentTopItem : public Component {
public:
    Text* playerNameText = nullptr;
    Text* valueText = nullptr;         // count, or weight in the player's unit
    Text* numberText = nullptr;        // place
    Text* coinsValueText = nullptr;    // "+700"; hidden after the third place
    Image* coinsImage = nullptr;       // hidden after the third place
    GameObject* avatarEmpty = nullptr; // shown until a picture arrives
    GameObject* avatarFB = nullptr;    // holds avatarFBimage
    Image* avatarFBimage = nullptr;
    Image* background = nullptr;       // tinted with the place's colour
};

}  // namespace rw
