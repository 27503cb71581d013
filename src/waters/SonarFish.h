#pragma once
// One mark on the sonar's screen: it swims in the screen's plane to the
// far edge and goes, freeing its place on the screen.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class SonarDisplay;
class TextMesh;

class SonarFish : public Component {
public:
    Vec3 swimTo{};                   // local target point, on the far edge
    TextMesh* fishText = nullptr;    // the label (authored)
    GameObject* fishObject = nullptr;// the fish picture (authored)
    float velocity = 0.1f;           // local units per second
    SonarDisplay* display = nullptr; // the screen that counts it

    void Update() override;
};

}  // namespace rw
