#include "platform/Fader.h"

#include "platform/GameObject.h"
#include "platform/Graphic.h"

namespace rw {

void Fader::Play() {
    const bool up = fadeType == FadeType::Up;
    // Inactive ones too: on being shown this object hears of it before its
    // children are active again.
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) {
        g->SetAlpha(up ? 0.0f : 1.0f);
        g->CrossFadeAlpha(up ? 1.0f : 0.0f, fadeTime, true);
    }
}

}  // namespace rw
