/*
 * Closes the banner in two stages, half transparent and then removed, started by timer or click.
 */
#include "trade/FishRecordPanel.h"

#include "platform/CanvasGroup.h"
#include "platform/World.h"

namespace rw {

void FishRecordPanel::Start() { Schedule(3.0f, [this] { DestroyByClick(); }, "DestroyByClick"); }

void FishRecordPanel::DestroyByClick() {
    // A second click during the last second must not schedule the removal again.
    if (IsScheduled("DestroyPanel")) return;
    CancelScheduled("DestroyByClick");
    if (CanvasGroup* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = 0.5f;
    Schedule(1.0f, [this] { DestroyPanel(); }, "DestroyPanel");
}

void FishRecordPanel::DestroyPanel() { world().Destroy(gameObject()); }

}  // namespace rw
