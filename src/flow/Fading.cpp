/*
 * Hands the fade to a Fader on the same object, added at the first showing and reused after that.
 */
#include "flow/Fading.h"

#include "platform/Fader.h"
#include "platform/GameObject.h"

namespace rw {

void Fading::OnShow() {
    Fader* f = gameObject().GetComponent<Fader>();
    if (!f) f = &gameObject().AddComponent<Fader>();
    f->fadeTime = time_fade;
    f->fadeType = fade_Type == fade_type::Up ? FadeType::Up : FadeType::Down;
    f->Play();
}

}  // namespace rw
