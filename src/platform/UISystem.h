#pragma once
// The interface's engine system (world.services().ui): each frame it fits
// the root canvases to the input's screen size, lays out grids, brings
// every element's place up to date, and turns the pointer's presses, moves
// and releases into pointer events (PointerEvents.h) for the topmost
// touched element. The renderer asks it for a draw list after the frame.
//
// Touches hit active, enabled Graphics with raycastTarget whose rectangle
// (rotation included) holds the point, inside every RectMask above them,
// under CanvasGroups that all block raycasts; the one drawn last wins.
// Draw order: root canvases by sortingOrder, then creation; inside a canvas
// depth first, children in sibling order (later on top).
//
// A host owns it and must keep it alive longer than the World.

#include <array>
#include <vector>

#include "platform/Math.h"
#include "platform/PointerEvents.h"
#include "platform/RectTransform.h"
#include "platform/UIDrawItem.h"
#include "platform/World.h"

namespace rw {

class Canvas;
class Graphic;
class Input;

class UISystem : public EngineSystem {
public:
    explicit UISystem(Input& input) : input_(input) {}

    float dragThreshold = 10.0f;  // px a press must move before it drags

    // ---- queries for game code -------------------------------------------
    // The pointer is over an element that takes touches, or the press being
    // held began on one (a finger dragging the joystick off its picture
    // still belongs to the interface). As of this frame's event pass.
    bool IsPointerOverUI() const { return overUI_; }
    // Whether `screenPoint` lands on an element now.
    bool IsPointerOverUI(Vec2 screenPoint);
    // Every element under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    GameObject* RaycastTop(Vec2 screenPoint);
    // The current (or last) press.
    const PointerEventData& pointer() const { return data_; }
    bool pressActive() const { return pressActive_; }

    // ---- for the renderer and hosts --------------------------------------
    // Lays out and syncs, then lists what to draw, in order. Items with no
    // opacity left are skipped.
    std::vector<UIDrawItem> BuildDrawList();
    // Canvas sizes, grid layouts and element places, now.
    void Refresh();
    Input& input() { return input_; }

    // ---- used by Canvas ----------------------------------------------------
    void Register(Canvas& c);
    void Unregister(Canvas& c);

    // ---- EngineSystem --------------------------------------------------------
    void FrameBegin(World& world) override;
    void FrameEnd(World& world) override;

private:
    struct Element {
        GameObject* object;
        Graphic* graphic;
        Affine world;     // placement on screen
        Rect rect;        // in its own space
        float alpha;      // product of the opacity groups above
        bool blocks;      // every group above blocks raycasts
        bool clipped;
        Rect clip;
    };
    struct Walk {
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        Rect clip;
    };
    void Collect(bool layout);
    void Visit(Transform& t, Walk w, bool layout, const Rect& parentRect, const Affine& parentWorld);
    static std::array<Vec2, 4> Corners(const Affine& a, const Rect& r);
    std::vector<Canvas*> RootCanvases();
    bool Alive(GameObject* o) const;
    RaycastResult PassRaycast(Vec2 p);
    std::vector<RaycastResult> Hits(Vec2 p) const;

    void Press(Vec2 pos);
    void Move(Vec2 pos);
    void Release(Vec2 pos);
    void Scroll(Vec2 pos, Vec2 delta);

    Input& input_;
    World* world_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Element> elements_;
    PointerEventData data_;
    bool pressActive_ = false;
    bool pressOnUI_ = false;
    bool overUI_ = false;
    bool fresh_ = false;  // elements_ reflect the tree (no event ran since they were collected)
};

// For game code: false when the host runs no interface.
inline bool IsPointerOverUI(World& world) {
    return world.services().ui && world.services().ui->IsPointerOverUI();
}

}  // namespace rw
