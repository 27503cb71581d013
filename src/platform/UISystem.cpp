/*
 * Walks the canvases each frame to place interface elements, turns pointer input into widget
 * events and lists what is to be drawn. Collect flattens the active trees into elements_ in draw
 * order, and both the hit tests and BuildDrawList read that one list. FrameBegin refreshes the
 * layout and then feeds the input through Move, Press, Release and Scroll, which share the state
 * of the current press in data_. Handlers may change the tree, so the steps that run them clear
 * fresh_, and the next raycast of the pass collects again.
 */
#include "platform/UISystem.h"

#include <algorithm>
#include <typeinfo>

#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Input.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"

namespace rw {

using namespace ui_events;

namespace {

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color c, Color tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

}  // namespace

void UISystem::Register(Canvas& c) {
    world_ = &c.world();
    // Registering a canvas twice has no effect; a second entry would visit and draw its tree
    // twice.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UISystem::Unregister(Canvas& c) { std::erase(canvases_, &c); }

// Asks the world and not the object, because pointers kept between events may refer to objects
// destroyed since.
bool UISystem::Alive(GameObject* o) const { return o && world_ && world_->IsAlive(o); }

std::vector<Canvas*> UISystem::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (!c->destroyed() && !c->gameObject().destroyed() && c->isActiveAndEnabled() && c->isRootCanvas())
            roots.push_back(c);
    // The stable sort leaves canvases of equal sortingOrder in the order they were registered, so
    // their stacking does not change between frames.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void UISystem::Refresh() {
    const Vec2 screen = input_.screenSize();
    // Sizes are brought up to date before the layout pass, which places everything inside them.
    for (Canvas* c : RootCanvases())
        if (c->screenSize() != screen) c->SetScreenSize(screen);
    Collect(true);
}

// Raycasts collect without laying out again: the frame's layout already
// ran and only moved or shown elements need to be seen.
void UISystem::Collect(bool layout) {
    elements_.clear();
    for (Canvas* c : RootCanvases()) {
        Transform* p = c->transform().parent();
        // Each root canvas starts with a fresh Walk, so opacity and masks do not carry over from
        // one canvas to the next. A canvas placed under another object still takes on that
        // object's world transform.
        Visit(c->transform(), Walk{}, layout, Rect{}, p ? Affine::World(*p) : Affine{});
    }
    fresh_ = true;
}

std::array<Vec2, 4> UISystem::Corners(const Affine& a, const Rect& r) {
    auto w = [&](float x, float y) {
        Vec3 p = a.Apply({x, y, 0.0f});
        return Vec2{p.x, p.y};
    };
    return {w(r.x, r.y), w(r.x, r.y + r.height), w(r.x + r.width, r.y + r.height), w(r.x + r.width, r.y)};
}

namespace {
// For a turned element this is the upright box enclosing its four corners, larger than the element
// itself.
Rect Bounds(const std::array<Vec2, 4>& c) {
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

// One pass, top down: place the element, lay out its grid (which places
// the children before they are visited), combine opacity groups and masks,
// and list what draws.
void UISystem::Visit(Transform& t, Walk w, bool layout, const Rect& parentRect, const Affine& parentWorld) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.destroyed()) return;
    // One look at each component, by exact type first: this pass runs a few
    // times a frame over every element, and casts dominate it otherwise.
    RectTransform* rt = nullptr;
    Graphic* gr = nullptr;
    GridLayoutGroup* grid = nullptr;
    RectMask* mask = nullptr;
    // Only the first four groups on an object count; further ones are ignored. Of the other kinds
    // the first live component is used.
    CanvasGroup* groups[4];
    int groupCount = 0;
    for (auto& up : o.components()) {
        Component* c = up.get();
        if (c->destroyed()) continue;
        const std::type_info& ti = typeid(*c);
        if (ti == typeid(RectTransform)) { if (!rt) rt = static_cast<RectTransform*>(c); }
        else if (ti == typeid(Image) || ti == typeid(Text)) { if (!gr) gr = static_cast<Graphic*>(c); }
        else if (ti == typeid(CanvasGroup)) { if (groupCount < 4) groups[groupCount++] = static_cast<CanvasGroup*>(c); }
        else if (ti == typeid(GridLayoutGroup)) { if (!grid) grid = static_cast<GridLayoutGroup*>(c); }
        else if (ti == typeid(RectMask)) { if (!mask) mask = static_cast<RectMask*>(c); }
        else if (!gr) gr = dynamic_cast<Graphic*>(c);  // a graphic of another kind
    }
    Rect own{};
    if (rt) {
        // The rectangle is synced before Affine::Local reads the transform below; the other way
        // round, children would be placed by the old position.
        own = rt->SyncIn(parentRect, parentWorld);
        if (layout && grid && grid->isActiveAndEnabled()) {
            grid->Layout();
            own = rt->rect();  // a grid may size itself to its rows
        }
    }
    const Affine world = parentWorld * Affine::Local(t);
    // Groups apply in component order. Under a parent at 0.5, a group of 0.5 gives 0.25; with
    // ignoreParentGroups it gives 0.5, dropping also what earlier groups on the same object
    // contributed.
    for (int i = 0; i < groupCount; ++i) {
        CanvasGroup* g = groups[i];
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) {
            w.alpha = mathf::Clamp01(g->alpha);
            w.blocks = g->blocksRaycasts;
        } else {
            w.alpha *= mathf::Clamp01(g->alpha);
            w.blocks = w.blocks && g->blocksRaycasts;
        }
    }
    if (rt) {
        if (gr && gr->isActiveAndEnabled())
            elements_.push_back({&o, gr, world, own, w.alpha, w.blocks, w.clipped, w.clip});
        // Handled after the element itself was listed, so a mask cuts its descendants but not its
        // own graphic. Nested masks can only narrow the clip, and a turned mask clips by its
        // enclosing upright box.
        if (mask && mask->isActiveAndEnabled()) {
            Rect r = Bounds(Corners(world, own));
            w.clip = w.clipped ? Intersect(w.clip, r) : r;
            w.clipped = true;
        }
    }
    // The walk state is passed by value, so what this element added reaches its descendants but
    // not its siblings. Objects without a RectTransform draw nothing, yet their children are still
    // visited, with an empty parent rectangle.
    for (int i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i), w, layout, own, world);
}

std::vector<RaycastResult> UISystem::RaycastAll(Vec2 p) {
    // Game code may call this at any moment, so it collects anew and does not rely on fresh_.
    Collect(false);
    return Hits(p);
}

// Inside the event pass the elements collected at its start serve until a
// handler runs.
RaycastResult UISystem::PassRaycast(Vec2 p) {
    if (!fresh_) Collect(false);
    auto hits = Hits(p);
    return hits.empty() ? RaycastResult{} : hits.front();
}

std::vector<RaycastResult> UISystem::Hits(Vec2 p) const {
    std::vector<RaycastResult> out;
    // Runs backwards through the draw order, so the topmost hit comes first and PassRaycast and
    // RaycastTop can take the front.
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        if (!e.graphic->raycastTarget || !e.blocks) continue;
        if (e.clipped && !e.clip.Contains(p)) continue;
        Vec2 local;
        // The point is brought into the element's own space, so a turned element is hit only
        // within its true rectangle and not in the corners of its enclosing box.
        if (!e.world.ScreenToLocal(p, &local) || !e.rect.Contains(local)) continue;
        out.push_back({e.object, p, int(i)});
    }
    return out;
}

GameObject* UISystem::RaycastTop(Vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool UISystem::IsPointerOverUI(Vec2 p) { return RaycastTop(p) != nullptr; }

void UISystem::FrameBegin(World& world) {
    world_ = &world;
    Refresh();
    // Edges are replayed in order, each after a move to its position. A press, drag and release
    // that all fall within one frame thus still pass the drag threshold before the release is
    // handled.
    for (const Input::PointerEdge& e : input_.pointerEdges()) {
        Move(e.position);
        if (e.down) Press(e.position);
        else Release(e.position);
    }
    const Vec2 pos = input_.pointerPosition();
    Move(pos);
    if (input_.scrollDelta() != Vec2{}) Scroll(pos, input_.scrollDelta());
    // A press that began on the interface keeps the pointer there until its release, even when it
    // slides off the element.
    overUI_ = (pressActive_ && pressOnUI_) || PassRaycast(pos).isValid();
    fresh_ = false;  // game code runs next and may change anything
}

void UISystem::FrameEnd(World& world) {
    world_ = &world;
    // Lays out again after game code has run, so that its changes are in place at the end of the
    // frame.
    Refresh();
}

void UISystem::Press(Vec2 pos) {
    if (pressActive_) Release(pos);  // a press without its release: close the old one first
    // Saved before data_ is reset, since the click count below needs the previous press.
    const int lastClicks = data_.clickCount;
    GameObject* lastPress = data_.pointerPress;
    const double lastTime = data_.pressTime;

    data_ = PointerEventData{};
    data_.position = data_.pressPosition = pos;
    data_.eligibleForClick = true;
    data_.useDragThreshold = true;
    // Real time, so double clicks are still recognised while game time is paused.
    data_.pressTime = world_ ? world_->time().unscaledTime : 0.0;

    RaycastResult hit = PassRaycast(pos);
    data_.pointerCurrentRaycast = data_.pointerPressRaycast = hit;
    GameObject* target = hit.gameObject;

    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // Without a handler for the press itself, the widget that would take the click counts as
    // pressed, so Release can match it.
    if (!press) press = GetEventHandler<IPointerClickHandler>(target);
    // The gap is measured from the previous press: presses on one widget at 1.0, 1.2 and 1.4 s
    // count 1, 2, 3, and another at 1.9 s starts again at 1. The old pointer is only compared,
    // never followed, as its object may be gone.
    data_.clickCount = (press && press == lastPress && data_.pressTime - lastTime < 0.3) ? lastClicks + 1 : 1;
    data_.pointerPress = press;
    data_.rawPointerPress = target;
    // Looked up apart from the press, so the drag can belong to a different object than the one
    // pressed.
    data_.pointerDrag = GetEventHandler<IDragHandler>(target);
    if (data_.pointerDrag)
        Execute<IInitializePotentialDragHandler>(data_.pointerDrag, [&](auto& h) { h.OnInitializePotentialDrag(data_); });
    pressActive_ = true;
    pressOnUI_ = target != nullptr;
    fresh_ = false;
}

void UISystem::Move(Vec2 pos) {
    if (!pressActive_) return;
    data_.delta = pos - data_.position;
    data_.position = pos;
    if (!data_.IsPointerMoving()) return;
    // The dragged object may have been destroyed since the last event; forgetting it ends the drag
    // without further calls.
    if (data_.pointerDrag && !Alive(data_.pointerDrag)) data_.pointerDrag = nullptr;
    if (!data_.pointerDrag) return;
    // Distance is taken from where the press began, not from the last move, so slow movement adds
    // up: with a threshold of 10, an offset of (6, 8) gives 100 >= 100 and starts the drag. A
    // handler may have cleared useDragThreshold, and then the first movement is enough.
    if (!data_.dragging &&
        (!data_.useDragThreshold || (pos - data_.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold)) {
        Execute<IBeginDragHandler>(data_.pointerDrag, [&](auto& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
    }
    if (!data_.dragging) return;
    // If one object handles both press and drag, it keeps the press and can still be clicked on
    // release.
    if (data_.pointerPress != data_.pointerDrag) {
        // The drag takes the touch over: the pressed widget lets go and will not click.
        if (Alive(data_.pointerPress))
            Execute<IPointerUpHandler>(data_.pointerPress, [&](auto& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        data_.pointerPress = nullptr;
        data_.rawPointerPress = nullptr;
    }
    // Checked again because the handlers called above may have destroyed the dragged object.
    if (Alive(data_.pointerDrag)) Execute<IDragHandler>(data_.pointerDrag, [&](auto& h) { h.OnDrag(data_); });
    fresh_ = false;
}

void UISystem::Release(Vec2 pos) {
    if (!pressActive_) return;
    data_.delta = pos - data_.position;
    data_.position = pos;
    // The target is taken before any handler runs, so click and drop go to what lay under the
    // pointer at the moment of release.
    RaycastResult hit = PassRaycast(pos);
    data_.pointerCurrentRaycast = hit;

    GameObject* press = Alive(data_.pointerPress) ? data_.pointerPress : nullptr;
    if (press) Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data_); });
    // A click needs the press and the release to resolve to the same handler; letting go elsewhere
    // only sends the pointer up.
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit.gameObject);
    if (press && press == clickTarget && data_.eligibleForClick && Alive(press))
        Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(data_); });
    if (data_.dragging && Alive(data_.pointerDrag)) {
        // The drop is delivered before the drag ends, so the dragged object's OnEndDrag runs when
        // the receiver has already reacted. That receiver may destroy it, hence the second check.
        ExecuteHierarchy<IDropHandler>(hit.gameObject, [&](IDropHandler& h) { h.OnDrop(data_); });
        if (Alive(data_.pointerDrag))
            Execute<IEndDragHandler>(data_.pointerDrag, [&](auto& h) { h.OnEndDrag(data_); });
    }
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerDrag = nullptr;
    data_.rawPointerPress = nullptr;
    // pointerPress is kept (for the double-click count) but the press is over.
    pressActive_ = false;
    pressOnUI_ = false;
    fresh_ = false;
}

void UISystem::Scroll(Vec2 pos, Vec2 delta) {
    // Uses event data of its own, so scrolling during a press does not disturb the drag or click
    // in progress.
    PointerEventData e;
    e.position = pos;
    e.scrollDelta = delta;
    GameObject* target = PassRaycast(pos).gameObject;
    e.pointerCurrentRaycast = {target, pos, -1};
    ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
    fresh_ = false;
}

std::vector<UIDrawItem> UISystem::BuildDrawList() {
    Refresh();
    fresh_ = false;  // the caller may change the tree before the next raycast
    std::vector<UIDrawItem> out;
    out.reserve(elements_.size());
    for (const Element& e : elements_) {
        UIDrawItem item;
        e.graphic->Describe(item);
        const float alpha = e.alpha * e.graphic->GetAlpha();
        item.color = Multiply(e.graphic->color, e.graphic->tint, alpha);
        // Fully transparent graphics are left out of the drawing only; they stay in elements_ and
        // can still take touches.
        if (item.color.a <= 0.0f) continue;
        if (item.kind == UIDrawItem::Kind::Text) {
            if (item.runs.empty()) continue;
            // Runs carry their own colours, so tint and opacity are applied to each; the graphic's
            // colour is not multiplied in here.
            for (TextRun& r : item.runs) r.color = Multiply(r.color, e.graphic->tint, alpha);
        }
        item.object = e.object;
        item.name = e.object->name;
        item.corners = Corners(e.world, e.rect);
        item.rect = Bounds(item.corners);
        // The length of the transformed y axis: at 1.5 px per unit, a font size of 14 is drawn 21
        // px high.
        item.scale = e.world.y.Magnitude();
        item.clipped = e.clipped;
        item.clip = e.clip;
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace rw
