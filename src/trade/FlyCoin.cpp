/*
 * Moves a coin label to its destination while its scale goes to 0.3, then fades it out and
 * destroys it. Start shows the text and fades it in, bMove opens the movement in Update (at once
 * for a loss, after a second for a gain), and arrival closes it again.
 */
#include "trade/FlyCoin.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

void FlyCoin::Start() {
    if (textValue) textValue->text = value;
    FadeIn();
    if (subtractCoin) MoveDelay();
    else Schedule(1.0f, [this] { MoveDelay(); }, "MoveDelay");
}

void FlyCoin::MoveDelay() { bMove = true; }

void FlyCoin::DestroyDelay() { world().Destroy(gameObject()); }

void FlyCoin::SetAlpha(float val) {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetAlpha(val);
}

void FlyCoin::FadeIn() {
    SetAlpha(0.0f);
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->CrossFadeAlpha(1.0f, time_fade, true);
}

void FlyCoin::FadeOut() {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->CrossFadeAlpha(0.0f, time_fade, true);
}

void FlyCoin::Update() {
    if (!bMove) return;
    const float dt = world().time().deltaTime;
    const Vec3 p = transform().position();
    const Vec2 target = subtractCoin ? dstPoint : Vec2{dstPoint.x + 25.0f, dstPoint.y};
    const Vec2 at{p.x, p.y};
    const Vec2 gap = target - at;
    const float dist = gap.Magnitude();
    const float step = 1000.0f * dt;
    // Lands exactly on the target when a step would reach it: at dt 0.02 a step is 20, so a gap of
    // 50 takes 20, 20 and the last 10. The exact comparison below depends on this, and a zero gap
    // is never divided by.
    const Vec2 next = dist <= step ? target : at + gap * (step / dist);
    transform().SetPosition({next.x, next.y, p.z});
    const Vec3 s = transform().localScale;
    // Each axis nears 0.3 by 1 a second without passing it, so from 1 it takes 0.7 s.
    auto shrink = [&](float v) { return v > 0.3f ? std::max(0.3f, v - dt) : std::min(0.3f, v + dt); };
    transform().localScale = {shrink(s.x), shrink(s.y), shrink(s.z)};
    if (next.x == target.x && next.y == target.y) {
        bMove = false;
        FadeOut();
        Schedule(1.0f, [this] { DestroyDelay(); }, "DestroyDelay");
    }
}

}  // namespace rw
