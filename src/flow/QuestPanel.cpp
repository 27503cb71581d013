/*
 * Empties a full progress bar and fills a blank time text, leaving other values alone.
 */
#include "flow/QuestPanel.h"

#include "platform/Image.h"
#include "platform/Text.h"

namespace rw {

void QuestPanel::Start() {
    if (ProgressImage && ProgressImage->fillAmount > 0.999f) ProgressImage->fillAmount = 0.0f;
    if (TimeText && TimeText->text.empty()) TimeText->text = "0:00";
}

}  // namespace rw
