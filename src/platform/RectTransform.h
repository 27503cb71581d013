#pragma once
// Placement of an interface element inside its parent's rectangle.
//
// Units are canvas units: the root canvas scales them to screen pixels.
// The element's object Transform stays the one truth for where it is in the
// world, so world positions of interface objects are screen pixels and game
// code may move an element with `transform().SetPosition(pointer)`. The
// anchored position is kept alongside and written back into the Transform's
// local position whenever anchors, size or the parent's rectangle change;
// a local position moved from outside is adopted as the new anchored
// position. After a change of parent with the local position untouched
// (a template placed under a parent) the anchored position is kept, unless
// the element also kept its place on screen. Local scale and the z
// rotation come from the Transform.
//
//   size            = parent size * (anchorMax - anchorMin) + sizeDelta
//   anchor point    = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot)
//   local position  = anchor point + anchoredPosition   (the pivot's place)
//   rect (local)    = (-pivot * size, size)

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class GameObject;
class World;

// Where content sits inside a rectangle (text, layout cells).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// A world placement as a matrix (columns x, y, z and translation t), for
// passes that walk a tree top down instead of walking up per element.
struct Affine {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{};
    Vec3 Apply(Vec3 p) const { return x * p.x + y * p.y + z * p.z + t; }
    Vec3 ApplyDir(Vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    Affine operator*(const Affine& o) const { return {ApplyDir(o.x), ApplyDir(o.y), ApplyDir(o.z), Apply(o.t)}; }
    static Affine Local(const Transform& t);  // the transform's own placement in its parent
    static Affine World(const Transform& t);
    // Screen point (the screen looks along +z) onto the local z = 0 plane;
    // false when that plane is edge-on.
    bool ScreenToLocal(Vec2 screen, Vec2* local) const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 anchoredPosition();
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 pivot() const { return pivot_; }

    // Each setter keeps the anchored position and moves the element (and
    // re-places its children) at once.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetPivot(Vec2 v);
    // All at once (layout groups).
    void SetPlacement(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta);
    // Size along one axis (0 x, 1 y) whatever the anchors: sets sizeDelta so
    // the rect gets that size.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in this element's own space (pivot at 0, 0).
    Rect rect() const;
    Vec2 size() const;
    // Screen-pixel corners: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> GetWorldCorners();
    // Axis-aligned screen rectangle around the corners.
    Rect ScreenRect();

    // Writes the anchored position into the Transform (and adopts a moved
    // one). Called by the setters, the interface system each frame, and the
    // queries above.
    void Sync();
    // Sync of this element and every element below it.
    void SyncTree();
    // Sync with the parent's rect and world placement handed in (a pass
    // over the whole tree); returns this element's rect.
    Rect SyncIn(const Rect& parentRect, const Affine& parentWorld);

    // The parent's RectTransform, if the parent has one.
    RectTransform* parentRect() const;

private:
    Vec2 AnchorPoint(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;
    Rect ParentLocalRect() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 written_{};       // local x, y this component last wrote
    bool synced_ = false;  // written_ is meaningful
    const Transform* writtenParent_ = nullptr;  // parent at that write
    Vec3 writtenWorld_{};                       // world position at that write
};

// The element of `obj`, added when missing.
RectTransform& EnsureRectTransform(GameObject& obj);
// A new interface object with a RectTransform under `parent`.
GameObject& CreateUIObject(World& world, std::string name, Transform* parent);

// Screen point to the rectangle's local space (pivot at 0, 0). False when
// the element's plane is edge-on to the screen.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2* local);
bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint);

}  // namespace rw
