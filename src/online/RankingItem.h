#pragma once
// One row of a ranking list.

#include "platform/Component.h"

namespace rw {

class GameObject;
class Image;
class Text;

class RankingItem : public Component {
public:
    Text* numberPositionText = nullptr;  // 1, 2 ... (not written for weekly records)
    Text* playernameText = nullptr;
    Text* scoresText = nullptr;
    Image* imageTypeRank = nullptr;      // fish icon, weekly records only
    Image* imageAvatar = nullptr;
    GameObject* imageAvatarObject = nullptr;  // holds imageAvatar; shown once a picture arrives
    GameObject* imageAvatarNone = nullptr;    // shown until then
    Image* background = nullptr;         // tinted for the player's own rows
};

}  // namespace rw
