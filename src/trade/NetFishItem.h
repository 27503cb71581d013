#pragma once
// One row of the keepnet panel, with the button that lets the fish go.

#include "platform/Component.h"

namespace rw {

class Image;
class Text;

class NetFishItem : public Component {
public:
    int fishIndex = 0;           // position in the keepnet list
    Image* fishImage = nullptr;  // (authored in the row template)
    Text* fishName = nullptr;
    Text* fishWeight = nullptr;

    // Releases the fish from the keepnet: ring, splash, rows rebuilt.
    void RemoveFishBtn();
};

}  // namespace rw
