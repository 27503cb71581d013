#pragma once
// A small notice over a tackle button ("-1" bait, a fish into the
// keepnet): fades in after 0.5 s, stays a second, fades out and stays,
// transparent, where it is.

#include "platform/Component.h"

namespace rw {

class Image;
class Text;

class ButtonAddSubPanel : public Component {
public:
    Image* itemImage = nullptr;      // the item's icon (authored)
    Text* itemCountText = nullptr;   // the count, optional (authored)
    bool isFadeOut = false;          // the fade out has been started

    void Start() override;
    void Update() override;

private:
    void Fade(float alpha, float seconds);
};

}  // namespace rw
