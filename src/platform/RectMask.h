#pragma once
// Clips everything below this element to its screen rectangle: drawing and
// touches (a scroll view's viewport).

#include "platform/Component.h"

namespace rw {

class RectMask : public Component {};

}  // namespace rw
