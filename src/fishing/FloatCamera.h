#pragma once
// The square close-up of the float in a corner of the screen.

#include "platform/Component.h"

namespace rw {

class Camera;
class Image;

class FloatCamera : public Component {
public:
    Camera* PlayerCam = nullptr;   // the main camera (authored)
    Camera* floatCam = nullptr;    // its own camera
    Image* imgFrame = nullptr;     // frame around the close-up (authored)
    float floatCamWidth = 0.0f;    // viewport width that makes the close-up square

    void Start() override;
    void Update() override;
};

}  // namespace rw
