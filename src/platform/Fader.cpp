#include "platform/Fader.h"

#include "platform/GameObject.h"
#include "platform/Graphic.h"

namespace rw {

void Fader::Play() {
    const bool up = fadeType == FadeType::Up;
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>()) {
        g->SetAlpha(up ? 0.0f : 1.0f);
        g->CrossFadeAlpha(up ? 1.0f : 0.0f, fadeTime, true);
    }
}

}  // namespace rw
