/*
 * Turns the stick of the movement joystick into boat motion, one step a frame, and carries the
 * angler between the seat and the standing place. Update first undoes a shore hit reported through
 * isCollide, then reads the stick, settles speed and seating, turns and moves the boat, places the
 * angler on it, and ends with Sound. Two flags drive this: isSwim says the boat is being rowed or
 * driven, isSwimPositionReady that the angler has reached the seat. Collision callbacks feed it
 * through isCollide and touching_.
 */
#include "waters/Boat.h"

#include <cmath>

#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"

namespace rw {

namespace {
constexpr float kStickBand = 0.5f;        // the stick must pass this to row or drive
constexpr float kSeatSpeed = 5.0f;        // m/s and blend rate walking to and from the seat
constexpr float kRowingTurnSpeed = 0.2f;  // m/s a rowing boat needs before it turns
}  // namespace

void Boat::Start() {
    const boat::Crew crew = boat::Board(world(), transform(), standPoint);
    fishingScript = crew.fishingScript;
    activeEquipment = crew.activeEquipment;
    playerEquipment = crew.playerEquipment;
    // Taken after Board, which may have changed the boat's height to that of the water. Without
    // these first values a shore hit before any movement would send the boat to the world origin.
    lastPosition = transform().position();
    lastRotation = transform().localEulerAngles();
    if (Motor) Motor->SetActive(boatType == Boat_type::Silnik);
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    audio_ = gameObject().GetComponent<AudioSource>();
}

void Boat::StartSwim() {
    boat::TakeOars(Crew(), true);
    isSwim = true;
}

void Boat::StopSwim() {
    isSwim = false;
    if (animator_) {
        if (boatType == Boat_type::Wiosla) {
            animator_->SetBool("isRowing", false);
            animator_->SetBool("isRowingBack", false);
        } else {
            animator_->SetBool("MotorSwim", false);
        }
    }
    boat::TakeOars(Crew(), false);
}

void Boat::Update() {
    FishingScript* angler = fishingScript;
    // Outside Idle the whole step waits: the boat neither moves nor coasts, and a pending
    // isCollide is kept for the next Idle frame.
    if (!angler || angler->Mode != FishingMode::Idle) return;
    const float dt = world().time().deltaTime;
    const bool motor = boatType == Boat_type::Silnik;
    Transform& me = transform();
    Transform& who = angler->transform();

    // The shore contact callback only raises the flag; position and rotation go back here, before
    // the stick is read. A stick still past the band starts the boat again in this same frame,
    // through StartSwim below.
    if (isCollide) {
        me.SetPosition(lastPosition);
        me.SetLocalEulerAngles(lastRotation);
        isCollide = false;
        isSwim = false;
        boat::SidePanels(playerEquipment, true);
        current_speed = 0.0f;
        if (motor && animator_) animator_->SetBool("MotorSwim", false);
    }

    const Vec2 axes = angler->joystic ? angler->joystic->virtualAxes : Vec2{};
    const float v = axes.y, h = axes.x;
    const bool finger = angler->joystic && angler->joystic->isPointer;
    bool pulling = false;
    if (v > kStickBand || v < -kStickBand) {
        if (!isSwim) StartSwim();
        pulling = true;
    } else {
        // A finger resting inside the band does not end the driving: with isSwim set, a stick at
        // 0.3 still gives 0.3 of max_speed. Only lifting the finger stops it, and then the boat
        // coasts: from 1 m/s a rowing boat needs 1 s to stand still, a motor boat about 1.4 s.
        if (!finger) {
            if (isSwim) StopSwim();
            current_speed = mathf::MoveTowards(current_speed, 0.0f, (motor ? 0.7f : 1.0f) * dt);
        }
        if (isSwim) {
            pulling = true;
        } else if (isSwimPositionReady && standPoint && who.rotation() != standPoint->rotation()) {
            boat::WalkTo(who, *standPoint, kSeatSpeed, kSeatSpeed, dt);
            const Vec3 d = who.position() - standPoint->position();
            // The limits are squared distances: 10 is about 3.2 m for the motor boat, 1 is 1 m for
            // the rowing boat. Once inside, the flag drops and the angler is set on standPoint
            // further down.
            if (Vec3::Dot(d, d) < (motor ? 10.0f : 1.0f)) isSwimPositionReady = false;
        }
    }

    if (pulling) {
        current_speed = v * max_speed;
        if (!motor) angler->DestroyThrowUICurrsor();
        if (Transform* seat = Seat())
            if (who.position() != seat->position() || who.rotation() != seat->rotation())
                if (boat::WalkTo(who, *seat, kSeatSpeed, kSeatSpeed, dt)) isSwimPositionReady = true;
        // Covers an angler already at the seat, for whom the walk above may be skipped and so
        // cannot report arrival.
        if (Transform* seat = Seat(); seat && who.position() == seat->position()) isSwimPositionReady = true;
    }

    // Saved before this frame's move and not while touching the shore, otherwise the place a
    // collision restores would itself be against the shore.
    if (!touching_ && current_speed > 0.0f) lastPosition = me.position();

    if (isSwimPositionReady) {
        if (animator_) {
            if (v > kStickBand) {
                if (!motor) {
                    animator_->SetBool("isRowingBack", false);
                    animator_->SetBool("isRowing", true);
                }
                // Playback quickens with speed both ways: a rowing boat at 1 m/s plays at 2.4, and
                // at -1 m/s the subtraction below gives 2.4 again.
                animator_->speed = current_speed + (motor ? 1.0f : 1.4f);
            } else if (v < -kStickBand) {
                if (!motor) {
                    animator_->SetBool("isRowing", false);
                    animator_->SetBool("isRowingBack", true);
                }
                animator_->speed = (motor ? 1.0f : 1.4f) - current_speed;
            } else if (v == 0.0f) {
                animator_->speed = 0.0f;
            }
            // The propeller turns whenever the boat is driven and moves.
            if (motor) animator_->SetBool("MotorSwim", isSwim && current_speed != 0.0f);
        }
        if (!touching_) {
            lastRotation = me.localEulerAngles();
            // The motor boat turns even at standstill. A rowing boat must move ahead faster than
            // 0.2 m/s, so rowing back never turns it. The rotation is stored first, so a shore hit
            // undoes the turn as well.
            if (motor || current_speed > kRowingTurnSpeed) me.Rotate({0.0f, h * max_turn_speed * dt, 0.0f});
        }
    }

    me.SetPosition(me.position() + me.forward() * (current_speed * dt));
    // The angler is put in place after the move, so it rides with the boat
    // instead of a frame behind it.
    if (isSwimPositionReady) {
        if (Transform* seat = Seat()) boat::PutOn(who, *seat, true);
    } else if (!isSwim && standPoint) {
        who.SetPosition(standPoint->position());
    }
    Sound(dt);
}

void Boat::Sound(float dt) {
    if (current_speed != 0.0f) {
        if (fishingScript) fishingScript->DestroyThrowUICurrsor();
        if (activeEquipment) activeEquipment->RefreshThrowBlock();
        if (!audio_) return;
        if (boatType == Boat_type::Wiosla) {
            if (isSwim) {
                if (!audio_->isPlaying()) audio_->Play();
                // Full volume is reached at 2 m/s; 1 m/s gives 0.5. The absolute value makes
                // rowing back as loud as rowing ahead.
                audio_->volume = mathf::Clamp(std::fabs(current_speed) * 0.5f, 0.0f, 1.0f);
                return;
            }
            if (audio_->isPlaying()) audio_->Stop();
            return;
        }
        if (!audio_->isPlaying()) audio_->Play();
        // Ahead the pitch runs from 0.8 to 1.8, astern from 0.5 to 1.5, both topping out at 5 m/s;
        // 2 m/s ahead gives 1.2. While coasting it falls by 2 a second, so 1.2 dies away in 0.6 s.
        if (isSwim)
            audio_->pitch = current_speed > 0.0f ? mathf::Clamp(current_speed * 0.2f, 0.0f, 1.0f) + 0.8f
                                                 : mathf::Clamp(-current_speed * 0.2f, 0.0f, 1.0f) + 0.5f;
        else
            audio_->pitch = mathf::MoveTowards(audio_->pitch, 0.0f, 2.0f * dt);
        return;
    }
    // Also called at rest, so that a block on casting set while the boat moved is looked at again
    // once it has stopped.
    if (activeEquipment) activeEquipment->RefreshThrowBlock();
    if (audio_ && audio_->isPlaying()) audio_->Stop();
}

}  // namespace rw
