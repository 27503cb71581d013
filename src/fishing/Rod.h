#pragma once
// What a rod model tells the tackle: where its reel goes and how much line
// hangs from its tip with nothing cast.

#include <vector>

#include "platform/Component.h"

namespace rw {

class Rod : public Component {
public:
    GameObject* reelContainer = nullptr;  // where the reel model is placed (authored)
    float rod_line_lenght = 1.22f;        // m of line from the tip at rest; becomes the line's first node length
    std::vector<GameObject*> guides;      // the rings the line is drawn through, butt to tip (authored)
};

}  // namespace rw
