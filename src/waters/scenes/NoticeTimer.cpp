/*
 * Schedules the fade of the notice's child graphics and, in the same call, its destruction when
 * that fade ends.
 */
#include "waters/scenes/NoticeTimer.h"

#include "platform/Graphic.h"
#include "platform/World.h"

namespace rw {

void NoticeTimer::Start() {
    Schedule(seconds, [this] {
        for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>()) g->CrossFadeAlpha(0.0f, fadeSeconds, false);
    }, "Fade");
    world().Destroy(gameObject(), seconds + fadeSeconds);
}

}  // namespace rw
