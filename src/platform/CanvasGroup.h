#pragma once
// Opacity and touch switch for a whole branch of the interface. Values
// multiply (alpha) or combine (interactable, blocksRaycasts: all must
// allow) down the tree until a group that ignores its parents.

#include "platform/Component.h"

namespace rw {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;            // 0..1
    bool interactable = true;      // buttons and sliders below react
    bool blocksRaycasts = true;    // elements below take touches
    bool ignoreParentGroups = false;

    // Combined values for `obj` from the enabled groups on it and above it.
    static float AlphaAt(const GameObject& obj);
    static bool InteractableAt(const GameObject& obj);
    static bool BlocksRaycastsAt(const GameObject& obj);
};

}  // namespace rw
