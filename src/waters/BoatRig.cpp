/*
 * Animates a boat's visible parts from two inputs, the controller's current_speed and the state of
 * the animator. Start keeps the hull's rest height and builds a pool of ring objects; Update then
 * moves hull, oars, propeller and wake in turn. The rings are objects of the world that this
 * component owns, so OnDestroy removes them.
 */
#include "waters/BoatRig.h"

#include <cmath>

#include "platform/Animator.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "waters/Boat.h"
#include "waters/Boat_type_two.h"

namespace rw {

namespace {
// At the default settings a ring lives 2.4 s and one starts every 0.35 s at full rate, so about
// seven show at once. A longer wakeLife or a shorter wakeEvery needs a larger pool, or rings are
// left out.
constexpr int kRings = 8;
constexpr float kOarSwing = 32.0f;   // deg fore and aft of the oar stroke
constexpr float kOarDip = 12.0f;     // deg the blade drops into the water
const Color kFoam{0.92f, 0.96f, 1.0f, 0.55f};
}  // namespace

float BoatRig::Speed() const {
    if (const Boat* b = gameObject().GetComponent<Boat>()) return b->current_speed;
    if (const Boat_type_two* b = gameObject().GetComponent<Boat_type_two>()) return b->current_speed;
    return 0.0f;
}

void BoatRig::OnDestroy() {
    for (Ring& r : rings_)
        if (r.object && world().IsAlive(r.object)) world().Destroy(*r.object);
    rings_.clear();
}

void BoatRig::Start() {
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    if (hull) baseHullY_ = hull->localPosition.y;
    MeshPtr ring = MeshBuilder::Ring(0.8f, 1.0f, 20, Color::White());
    for (int i = 0; i < kRings; ++i) {
        Ring r;
        // The mesh is shared, but each ring needs its own material because Wake fades its colour
        // by its own age.
        r.material = MakeMaterial("Wake", kFoam, "transparent");
        r.object = &world().CreateObject("WakeRing");
        r.object->AddComponent<MeshFilter>(ring);
        r.object->AddComponent<MeshRenderer>(r.material).castShadows = false;
        r.object->SetActive(false);
        rings_.push_back(r);
    }
}

void BoatRig::Update() {
    const float dt = world().time().deltaTime;
    time_ += dt;
    const float speed = Speed();
    if (hull) {
        const float w = 2.0f * kPi / rollPeriod;
        // A little more roll under way, and the bow lifts with speed.
        const float roll = rollDegrees * (1.0f + 0.4f * std::fabs(speed)) * std::sin(w * time_);
        // The lift is 0.8 degrees per m/s, so 1.6 at 2 m/s, and stops growing at 3 degrees.
        const float pitch = 0.6f * std::sin(w * 0.7f * time_ + 1.3f) - std::min(3.0f, std::fabs(speed) * 0.8f);
        const float bob = 0.015f * std::sin(w * 1.3f * time_);
        hull->localRotation = Quat::Euler(pitch, 0.0f, roll);
        const Vec3 p = hull->localPosition;
        // Bob is added to the stored rest height, not to the current one, so it cannot add up over
        // the frames.
        hull->localPosition = {p.x, baseHullY_ + bob, p.z};
    }
    Oars(dt);
    if (propeller && animator_ && animator_->IsState("MotorSwim"))
        propeller->Rotate({0.0f, 0.0f, (600.0f + 900.0f * std::fabs(speed)) * dt});
    Wake(dt, speed);
}

void BoatRig::Oars(float dt) {
    if (!oarLeft && !oarRight) return;
    const bool forward = animator_ && animator_->IsState("Rowing");
    const bool back = animator_ && animator_->IsState("RowingBack");
    if (forward || back) {
        const float rate = animator_ ? animator_->speed : 1.0f;
        // The phase counts strokes: one takes 1.2 s at animator speed 1, and rowing back runs the
        // cycle in reverse.
        oarPhase_ += (back ? -1.0f : 1.0f) * rate * dt / 1.2f;
    } else {
        // Oars at rest come level and trail alongside.
        oarPhase_ = std::fmod(oarPhase_, 1.0f);
        oarPhase_ = mathf::MoveTowards(oarPhase_, oarPhase_ > 0.5f ? 1.0f : 0.0f, dt);
    }
    // At phase 0 the blade is deepest and the oar square to the hull; at 0.25 the swing reaches 32
    // degrees and the blade is out, and it stays out until 0.75 for the return.
    const float a = 2.0f * kPi * oarPhase_;
    const float swing = (forward || back) ? kOarSwing * std::sin(a) : 0.0f;
    const float dip = (forward || back) ? kOarDip * std::max(0.0f, std::cos(a)) : 0.0f;
    if (oarLeft) oarLeft->localRotation = Quat::Euler(dip, -90.0f - swing, 0.0f);
    if (oarRight) oarRight->localRotation = Quat::Euler(dip, 90.0f + swing, 0.0f);
}

void BoatRig::Wake(float dt, float speed) {
    sinceRing_ += dt;
    const float s = std::fabs(speed);
    // Slower boats leave rings further apart: at 0.5 m/s the wait is 0.35 / 0.5 = 0.7 s. The 0.05
    // floor also keeps the divisor away from zero.
    if (wakePoint && s > 0.05f && sinceRing_ >= wakeEvery / std::min(1.0f, s)) {
        sinceRing_ = 0.0f;
        for (Ring& r : rings_)
            if (r.age < 0.0f) {
                r.age = 0.0f;
                Vec3 p = wakePoint->position();
                r.object->transform().SetPosition(p + Vec3{0.0f, 0.02f, 0.0f});
                r.object->transform().localScale = {0.3f, 1.0f, 0.3f};
                r.object->SetActive(true);
                break;
            }
    }
    for (Ring& r : rings_) {
        if (r.age < 0.0f) continue;
        r.age += dt;
        const float t = r.age / wakeLife;
        if (t >= 1.0f) {
            r.age = -1.0f;
            r.object->SetActive(false);
            continue;
        }
        // The square root spreads a ring fast at first: at a quarter of its life it is already 0.3
        // + 1.9 × 0.5 = 1.25 wide by default.
        const float size = 0.3f + (wakeSize - 0.3f) * std::sqrt(t);
        r.object->transform().localScale = {size, 1.0f, size};
        r.material->color = {kFoam.r, kFoam.g, kFoam.b, kFoam.a * (1.0f - t)};
    }
}

}  // namespace rw
