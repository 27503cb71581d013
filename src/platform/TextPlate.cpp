/*
 * Hides the object's Image while the linked text is inactive or has no wording.
 */
#include "platform/TextPlate.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace rw {

void TextPlate::LateUpdate() {
    Image* plate = gameObject().GetComponent<Image>();
    if (!plate || !text) return;
    // With rich text on, markup alone counts as empty.
    const bool say = text->isActiveAndEnabled() && !text->PlainText().empty();
    if (plate->enabled() != say) plate->SetEnabled(say);
}

}  // namespace rw
