#pragma once
// A plate behind a label that shows only while the label has something to
// say, so an empty label leaves no dark patch on the screen. Sits on the
// plate (which has the Image); looks after the frame's updates.

#include "platform/Component.h"

namespace rw {

class Text;

class TextPlate : public Component {
public:
    Text* text = nullptr;

    void LateUpdate() override;
};

}  // namespace rw
