#pragma once
// The tutorial's pointing hand: a white-gloved hand drawn over the screen
// whose fingertip rests on the control the player has to use next, with a
// gesture that says how to use it. The animator's triggers "Click" (a tap),
// "Move" (an upward stroke), "Wheel" (circling) and "Drag" (the hand itself
// travels) start looping clips that move the picture about the fingertip;
// the picture also shows the gesture's pose (sprites "hand_click",
// "hand_move", "hand_wheel", "hand_drag"), so a glance tells which it is.
//
// The hand object sits under the canvas; its picture child has its pivot on
// the fingertip, so the hand object's position is the point shown.
// Operations marked "once" do nothing while the hand is placed.

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Animator;
class Image;
class World;

class PointerHand : public Component {
public:
    bool isSetsPosition = false;        // the hand is placed (the "once" operations wait for a Reset)
    GameObject* pointer = nullptr;      // the visible hand picture (authored)
    Transform* Starttransform = nullptr;  // the hand's parent at start
    bool isDraging = false;             // a drag demonstration is on its way

    // Canvas units a second the hand travels in a drag demonstration.
    static constexpr float kDragSpeed = 300.0f;
    // The gestures, as animator triggers (and the picture's pose).
    static constexpr const char* kClick = "Click";
    static constexpr const char* kMove = "Move";
    static constexpr const char* kWheel = "Wheel";
    static constexpr const char* kDrag = "Drag";

    // ---- pointing ------------------------------------------------------------
    // Once: copy the target's anchored position and anchors; mark placed.
    void SetPointerPosition(GameObject* obj);
    // Once: show the picture, SetPointerPosition, fire the trigger.
    void ShowPointerOnce(GameObject* obj, std::string_view trigger);
    // Once: show; become a child of the target, centred on it; fire.
    void ShowPointerOnceInParent(GameObject* parent, std::string_view trigger);
    // Every call: as above, reparenting and firing only when needed; leaves
    // the hand not marked placed.
    void ShowPointerInParent(GameObject* parent, std::string_view trigger);
    // Once: on the scene object of that name (nothing when absent), then
    // back under the start parent keeping its place on screen.
    void ShowPointerOnceInParentByName(std::string_view objName, std::string_view trigger);
    // Once: over a target that may be rebuilt (a list row): placed as
    // ShowPointerOnceInParent, then back under the start parent keeping
    // its place on screen.
    void ShowPointerOnceOver(GameObject* target, std::string_view trigger);
    // Once: over the equipment list button of that category and id.
    void ShowPointerOnceInParentByItemTypeId(std::string_view type, int id, std::string_view trigger);
    // The equipment list button showing that item, or null.
    GameObject* GetButtonInstantateByBTConfig(std::string_view type, int id);
    // On the screen point of a world spot (a place on the water), under the
    // canvas, drawn below the other widgets; marks placed.
    void setToThrowPoint(Vec3 target, std::string_view trigger);
    // A drag demonstration from the centre of `startPos` to the screen point
    // of the world spot `target`; called each step, it moves the hand on,
    // and on arrival starts again from `startPos` at the next call.
    void DragPointer(Vec3 target, GameObject* startPos, std::string_view trigger);

    // ---- hiding --------------------------------------------------------------
    // Only when placed: hide, back under the start parent, drawn on top.
    void Reset();
    // Always: hide, back under the start parent; ends a drag demonstration.
    void ResetDrag();

    // Shown now (for the tutorial's own checks and for tests).
    bool shown() const;
    std::string gesture() const { return gesture_; }

    void Start() override;

    // The hand object with its picture and animator, under `canvas`.
    static PointerHand& Create(World& world, Transform* canvas);

private:
    void Bind();
    void Show();
    void Fire(std::string_view trigger);
    void Centre();
    void Upright();
    Transform* CanvasRoot();
    Animator* anim_ = nullptr;
    Image* picture_ = nullptr;
    std::string gesture_;
};

}  // namespace rw
