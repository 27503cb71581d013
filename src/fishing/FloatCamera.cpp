#include "fishing/FloatCamera.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/World.h"

namespace rw {

void FloatCamera::Start() {
    if (!floatCam) floatCam = gameObject().GetComponent<Camera>();
    if (!PlayerCam) PlayerCam = Camera::main(world());
    if (!floatCam || !PlayerCam || PlayerCam->aspect() <= 0.0f) return;
    // Width as a share of the screen that makes the close-up square in pixels.
    floatCamWidth = floatCam->rect.height / PlayerCam->aspect();
    floatCam->rect.width = floatCamWidth;
}

void FloatCamera::Update() {
    if (imgFrame && floatCam && imgFrame->enabled() != floatCam->enabled()) imgFrame->SetEnabled(floatCam->enabled());
}

}  // namespace rw
