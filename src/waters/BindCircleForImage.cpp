#include "waters/BindCircleForImage.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Image.h"

namespace rw {

void BindCircleForImage::Start() {
    if (!CircleImage) CircleImage = gameObject().GetComponent<Image>();
    if (!CircleImage) return;
    CircleImage->fillMethod = FillMethod::Radial360;
    CircleImage->fillOrigin = 0;
}

void BindCircleForImage::Update() {
    if (!CircleImage) return;
    // Never quite empty, so the ring stays visible as a dot.
    CircleImage->fillAmount = std::max(value, 0.001f);
    current = Color::Lerp(start, end, value);
    CircleImage->color = current;
}

}  // namespace rw
