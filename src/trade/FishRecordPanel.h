#pragma once
// The short-lived banner of a beaten record: 3 s after it starts, or on a
// click, it fades and is gone a second later.

#include "platform/Component.h"

namespace rw {

class Image;
class Text;

class FishRecordPanel : public Component {
public:
    Image* fishImage = nullptr;        // (authored in the template)
    Text* mainText = nullptr;
    Text* fishText = nullptr;
    GameObject* coinsPrize = nullptr;  // the prize line
    Text* prizeText = nullptr;

    void DestroyByClick();
    void DestroyPanel();

    void Start() override;
};

}  // namespace rw
