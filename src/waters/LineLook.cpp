/*
 * Each late frame turns the hooked or snagged state and the bar's reading into a target pull, and
 * moves the rope's pull towards it at a limited rate.
 */
#include "waters/LineLook.h"

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/LineTensonBar.h"
#include "platform/GameObject.h"
#include "platform/Rope.h"
#include "platform/World.h"

namespace rw {

void LineLook::Start() {
    if (!rope) rope = gameObject().GetComponent<Rope>();
    if (!fishing) fishing = world().FindObjectOfType<FishingScript>();
}

void LineLook::LateUpdate() {
    if (!rope) return;
    if (!fishing || fishing->destroyed()) fishing = world().FindObjectOfType<FishingScript>();
    if (!bar || bar->destroyed()) bar = fishing && fishing->lineBar ? fishing->lineBar : world().FindObjectOfType<LineTensonBar>(true);
    float target = 0.0f;
    if (FishManager::isCatch || FishingScript::isZaczep) {
        const float strain = bar && bar->max_value > 0.0f ? mathf::Clamp01(bar->value / bar->max_value) : 0.0f;
        // Fully straight from a third of the bar upwards: with the default hookedPull, 20 out of
        // 100 gives 0.75 + 0.25 * 0.6 = 0.9.
        target = hookedPull + (1.0f - hookedPull) * mathf::Clamp01(strain * 3.0f);
    }
    rope->pull = mathf::MoveTowards(rope->pull, target, ease * world().time().deltaTime);
}

}  // namespace rw
