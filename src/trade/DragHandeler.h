#pragma once
// The picked item's icon in the information panel, to be dragged onto the
// tackle in the scene. While it is dragged the camera's outline glow shows
// where it may go: green over an object that takes it (the tag rule of
// AcceptsItem), yellow elsewhere. Dropped on such an object the item is
// fitted; a boat goes where its cursor stands on the water, a groundbait
// is thrown at its target; anywhere else the icon goes back. The fitted
// item itself does not move (it only glows green).

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PhysicsTypes.h"
#include "platform/PointerEvents.h"

namespace rw {

class Image;

class DragHandeler : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static inline DragHandeler* itemBeginDragged = nullptr;  // the icon being dragged, or null
    Vec3 startPosition{};        // where the icon was when the drag began
    Image* iconImage = nullptr;  // not used
    std::string itemType;        // category word
    int itemId = 0;              // catalogue id
    Vec3 rayOrigin{}, rayDirection{};  // the last pointer ray
    RaycastHit hit;              // the last ray hit; hit.gameObject null when none
    bool isLure = false;         // not used

    static constexpr float kRayLength = 1000.0f;  // m

    // The fitted id of a category ("Rod", "Reel", "Line", "Float", "Hook",
    // "Bait"); -1 for every other category, which has nothing "fitted" to
    // compare with (so boat 0 and groundbait 0 are items like any other).
    static int FittedId(World& world, const std::string& itemType);
    int CurrentItemId() { return FittedId(world(), itemType); }
    // Fits the item through the tackle ("Rod" also opens the new rod to drops).
    void LoadItem();
    // The "Fit" button: the same as a good drop, without the drag (a boat
    // goes on the water ahead, a groundbait is thrown there).
    void FitWithoutDrag();

    // The outline glow of the main camera: on with a colour, green, yellow, off.
    void SetColor(Color color);
    void SetOnLightGreen();
    void SetOffLightYellow();
    void SetOffLight();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDestroy() override;

private:
    void GlowTargets();
    void Back();
    void Fitted();
    bool Accepts(const GameObject* o) const;
    bool fittedAtStart_ = false;
    std::string lastHitName_;
};

}  // namespace rw
