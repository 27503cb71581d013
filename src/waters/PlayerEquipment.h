#pragma once
// Placeholder of the equipment screen's state the angler reads.

#include "platform/Component.h"

namespace rw {

class PlayerEquipment : public Component {
public:
    static inline bool downPanelView = false;  // the item list is open
};

}  // namespace rw
