#pragma once
// The close-up of the lure under water; shows whether the lure swims.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Camera;
class Image;
class FishingScript;

class LureCamera : public Component {
public:
    Camera* PlayerCam = nullptr;         // authored
    Camera* floatCam = nullptr;          // its own camera
    Image* imgFrame = nullptr;           // authored
    float floatCamWidth = 0.0f;
    Transform* CurrentLure = nullptr;    // found by the tag "Lure"
    Vec3 CurrentLureStartRotation{};     // deg, the lure's local rotation when found
    Vec3 PrevPosition{};                 // camera position at the last step
    FishingScript* fishingScript = nullptr;

    void ResetTransformLure();

    void Start() override;
    void FixedUpdate() override;

private:
    // Turns the lure across the view so its side shows, given the main
    // camera's forward direction.
    void FaceLure(Vec3 cameraForward);
};

}  // namespace rw
