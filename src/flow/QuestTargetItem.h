#pragma once
// One target row of the location panel: its text, its time and a tick
// when reached; the current target's row is coloured.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;
class Text;

class QuestTargetItem : public Component {
public:
    Image* CheckImage = nullptr;
    Text* Description = nullptr;
    Text* Timetext = nullptr;
    Color NormalColor{0.12f, 0.17f, 0.22f, 0.95f};
    Color CurrentColor{0.55f, 0.42f, 0.12f, 0.95f};
    std::string unCheckIcon = "ring";
    std::string isCheckIcon = "circle";
};

}  // namespace rw
