#pragma once
// Keeps the float readable at any distance by growing it with the camera
// distance.

#include "platform/Component.h"

namespace rw {

class FishingScript;

class FloatScript : public Component {
public:
    GameObject* floatChild = nullptr;   // authored; nothing reads it
    FishingScript* fishing = nullptr;   // looked up at start

    void Start() override;
    void Update() override;
};

}  // namespace rw
