#pragma once
// Marks an interface element as a layer of its own: it and everything
// under it are meant to lie over (or, for a backdrop, under) the elements
// outside it, so the interface check (UIAudit.h) lets them cover one
// another. A modal window's dimmed backdrop, a decoration drawn on top of
// a button (its progress ring) and a full-screen scene background carry
// it; two elements inside the same layer must still keep apart.

#include "platform/Component.h"

namespace rw {

class UIOverlay : public Component {};

}  // namespace rw
