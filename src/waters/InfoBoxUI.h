#pragma once
// Placeholder of the fishing notice box with the call the tension bar makes.

#include "platform/Component.h"

namespace rw {

class InfoBoxUI : public Component {
public:
    int lastShown = -1;
    void ShowInfoBox(int type_id) { lastShown = type_id; }
};

}  // namespace rw
