/*
 * Drives the boat from the joystick in code, one frame at a time, while the angler's mode is Idle.
 * Update first undoes a shore contact, then reads the stick, settles the speed and the angler's
 * place, and moves the boat last. isSwim tells that the player drives, isSwimPositionReady that
 * the angler has reached the seat; until the second is set the boat neither gains speed nor turns.
 * The contact flags isCollide and touching_ come from the physics reports in the base class.
 */
#include "waters/Boat_type_two.h"

#include <cmath>
#include <cstdio>

#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"

namespace rw {

namespace {
constexpr float kStickBand = 0.5f;
constexpr float kSeatSpeed = 15.0f;   // m/s and blend rate walking to the wheel
constexpr float kStandBlend = 10.0f;  // blend rate turning back at the fishing place
constexpr float kKnotsPerUnit = 3.0f;
}  // namespace

void Boat_type_two::Start() {
    // Board moves the boat onto the water, so it must run before lastPosition is recorded, or a
    // first contact would put the boat back where it stood before boarding.
    const boat::Crew crew = boat::Board(world(), transform(), standPoint);
    fishingScript = crew.fishingScript;
    activeEquipment = crew.activeEquipment;
    playerEquipment = crew.playerEquipment;
    lastPosition = transform().position();
    lastRotation = transform().localEulerAngles();
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    audio_ = gameObject().GetComponent<AudioSource>();
    Hands(false);
}

void Boat_type_two::Hands(bool shown) {
    GameObject* hands[] = {RaczkaGazu ? RaczkaGazu_hand : nullptr, Kierownica_hand, Kierownica_hand_left};
    for (GameObject* o : hands)
        if (o && o->activeSelf() != shown) o->SetActive(shown);
}

void Boat_type_two::PoseControls(float v, float h, float dt) {
    if (RaczkaGazu) {
        Transform& lever = RaczkaGazu->transform();
        if (yacht) {
            Vec3 e = lever.localEulerAngles();
            // The yacht's lever runs from -6 degrees full astern over 12 at rest to 30 full ahead;
            // the other variant's below runs 170, 200, 230.
            e.x = (v + 1.0f) * 18.0f - 6.0f;
            lever.SetLocalEulerAngles(e);
        } else {
            lever.SetLocalEulerAngles({(v + 1.0f) * 30.0f + 170.0f, 90.0f, 0.0f});
        }
    }
    if (Kierownica) {
        Transform& wheel = Kierownica->transform();
        Vec3 e = wheel.localEulerAngles();
        if (yacht) e.z = (1.0f - h) * 40.0f + 50.0f;
        else e.x = (h + 1.0f) * 37.5f - 60.0f;
        wheel.SetLocalEulerAngles(e);
    }
    if (sitPoint) {
        Vec3 e = sitPoint->localEulerAngles();
        // The seat leans with the wheel, up to 7 degrees on the yacht and 10 otherwise, and the
        // seated angler takes over its rotation.
        e.z = yacht ? (h + 1.0f) * 7.0f - 7.0f : (h + 1.0f) * 10.0f - 10.0f;
        sitPoint->SetLocalEulerAngles(e);
    }
    if (yacht) {
        // The display follows at up to 10 knots per second and goes negative astern.
        speedYacht = mathf::MoveTowards(speedYacht, current_speed * kKnotsPerUnit, 10.0f * dt);
        if (yachtVelocityText) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f kt", static_cast<double>(speedYacht));
            yachtVelocityText->text = buf;
        }
    }
}

void Boat_type_two::Update() {
    FishingScript* angler = fishingScript;
    if (!angler || angler->Mode != FishingMode::Idle) return;
    const float dt = world().time().deltaTime;
    Transform& me = transform();
    Transform& who = angler->transform();

    // The flag is cleared here so that one report acts once. With the stick still held, driving
    // starts again below in the same frame, from speed 0.
    if (isCollide) {
        me.SetPosition(lastPosition);
        me.SetLocalEulerAngles(lastRotation);
        isCollide = false;
        isSwim = false;
        boat::SidePanels(playerEquipment, true);
        current_speed = 0.0f;
    } else if (current_speed != 0.0f && !touching_) {
        // Taken before this frame's move and not during contact, so it stays a place to return to.
        lastPosition = me.position();
    }

    const Vec2 axes = angler->joystic ? angler->joystic->virtualAxes : Vec2{};
    const float v = axes.y, h = axes.x;
    const bool finger = angler->joystic && angler->joystic->isPointer;
    bool driving = false;
    if (v > kStickBand || v < -kStickBand) {
        if (!isSwim) {
            boat::TakeOars(Crew(), true);
            isSwim = true;
        }
        driving = true;
    } else {
        // A finger resting inside the band keeps the driving state, so the throttle can be eased
        // to low values. Lifting it ends driving, and the boat coasts down at 2 m/s², half a
        // second from 1 m/s.
        if (!finger) {
            if (isSwim) {
                boat::TakeOars(Crew(), false);
                isSwim = false;
            }
            current_speed = mathf::MoveTowards(current_speed, 0.0f, 2.0f * dt);
            Hands(false);
        }
        driving = isSwim;
    }

    if (driving) {
        // Speed changes by 1 m/s each second towards the stick's share of max_speed.
        if (isSwimPositionReady) current_speed = mathf::MoveTowards(current_speed, v * max_speed, dt);
        PoseControls(v, h, dt);
        if (sitPoint && (who.position() != sitPoint->position() || who.rotation() != sitPoint->rotation()))
            if (boat::WalkTo(who, *sitPoint, kSeatSpeed, kSeatSpeed, dt)) isSwimPositionReady = true;
        if (sitPoint && who.position() == sitPoint->position()) isSwimPositionReady = true;
        if (isSwimPositionReady) {
            Hands(true);
            if (!touching_) {
                // Recorded before the turn, so a contact restores the heading from before it.
                lastRotation = me.localEulerAngles();
                me.Rotate({0.0f, h * max_turn_speed * dt, 0.0f});
            }
        }
    } else if (standPoint) {
        who.SetPosition(standPoint->position());
        if (isSwimPositionReady) who.SetRotation(Quat::Slerp(who.rotation(), standPoint->rotation(), kStandBlend * dt));
        if (who.position() == standPoint->position()) isSwimPositionReady = false;
    }
    // The yacht's display must keep following the speed while it coasts; the call also centres
    // lever and wheel.
    if (yacht && !driving) PoseControls(0.0f, 0.0f, dt);

    me.SetPosition(me.position() + me.forward() * (current_speed * dt));
    // The boat has just moved, so the angler is placed again; otherwise he would trail by one
    // frame's travel.
    if (driving && isSwimPositionReady && sitPoint) boat::PutOn(who, *sitPoint, true);
    else if (!driving && standPoint) who.SetPosition(standPoint->position());
    if (animator_) animator_->SetBool("MotorSwim", current_speed != 0.0f);
    Sound(dt);
}

void Boat_type_two::Sound(float dt) {
    if (current_speed == 0.0f) {
        if (activeEquipment) activeEquipment->RefreshThrowBlock();
        if (audio_ && audio_->isPlaying()) audio_->Stop();
        return;
    }
    if (fishingScript) fishingScript->DestroyThrowUICurrsor();
    if (activeEquipment) activeEquipment->RefreshThrowBlock();
    if (!audio_) return;
    if (!audio_->isPlaying()) audio_->Play();
    // Ahead the pitch starts at 0.8 and tops out at 1.8 from 5 m/s; astern it runs lower, from 0.5
    // to 1.5. Once the player stops driving it sinks by 2 per second while the boat coasts.
    if (isSwim)
        audio_->pitch = current_speed > 0.0f ? mathf::Clamp(current_speed * 0.2f, 0.0f, 1.0f) + 0.8f
                                             : mathf::Clamp(-current_speed * 0.2f, 0.0f, 1.0f) + 0.5f;
    else
        audio_->pitch = mathf::MoveTowards(audio_->pitch, 0.0f, 2.0f * dt);
}

}  // namespace rw
