/*
 * Computes element rectangles from anchors, pivot and size, and keeps the anchored position and
 * the Transform's local position in step. Sizes come from walking up the parents, while placement
 * is pushed down with SyncTree. Each sync compares the local position with the one last written to
 * tell an outside move from its own. Setters therefore sync first, change their field, and sync
 * again. The screen queries sync this element and then go through its world matrix.
 */
#include "platform/RectTransform.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

namespace {
Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Affine Affine::Local(const Transform& t) {
    const Quat& r = t.localRotation;
    const Vec3& s = t.localScale;
    return {r * Vec3{s.x, 0, 0}, r * Vec3{0, s.y, 0}, r * Vec3{0, 0, s.z}, t.localPosition};
}

Affine Affine::World(const Transform& t) {
    Affine local = Local(t);
    return t.parent() ? World(*t.parent()) * local : local;
}

// Finds the depth at which the screen point meets the element's plane, then applies the inverse
// matrix. With scale 2 and translation (100, 50), screen (140, 50) gives d.x = 40, r0.x = 4 and
// det = 8, so local x is 20. A zero scale on an axis makes det zero and also returns false,
// leaving the output unwritten.
bool Affine::ScreenToLocal(Vec2 screen, Vec2* local) const {
    // Rows of the inverse matrix are the cross products of the columns.
    const Vec3 r0 = Vec3::Cross(y, z), r1 = Vec3::Cross(z, x), r2 = Vec3::Cross(x, y);
    const float det = Vec3::Dot(x, r0);
    if (std::fabs(det) < 1e-12f || std::fabs(r2.z) < 1e-6f * r2.Magnitude()) return false;
    const float pz = t.z - (r2.x * (screen.x - t.x) + r2.y * (screen.y - t.y)) / r2.z;
    const Vec3 d{screen.x - t.x, screen.y - t.y, pz - t.z};
    if (local) *local = {Vec3::Dot(r0, d) / det, Vec3::Dot(r1, d) / det};
    return true;
}

Rect RectTransform::RectIn(const Rect& pr) const {
    // Stretched anchors make sizeDelta a difference from the parent: width 400, anchors 0 to 1 and
    // sizeDelta -20 give 380, and a pivot of 0.5 puts the left edge at -190. Without a parent
    // rectangle the size is sizeDelta alone.
    Vec2 s{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::size() const {
    Rect r = rect();
    return {r.width, r.height};
}

Rect RectTransform::rect() const { return RectIn(ParentLocalRect()); }

Vec2 RectTransform::AnchorPoint(const Rect& pr) const {
    Vec2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

// Adopt a local position moved from outside, then write ours back.
// - The first sync adopts only a non-zero position: a fresh element at the
//   origin of its parent has no placement yet, not "anchored there".
// - After a change of parent with the local position untouched, the element
//   keeps its anchored position (a template placed under a parent), unless
//   it also kept its place on screen (a reparent that keeps the world place).
void RectTransform::Sync() {
    Transform* p = transform().parent();
    SyncIn(ParentLocalRect(), p ? Affine::World(*p) : Affine{});
}

Rect RectTransform::SyncIn(const Rect& pr, const Affine& parentWorld) {
    Transform& t = transform();
    Vec3& lp = t.localPosition;
    // Uses the parent's present rectangle, so an untouched element follows a resize: anchor point
    // 100 plus anchored 10 writes 110, and when the anchor point becomes 120 the next sync writes
    // 130.
    Vec2 ap = AnchorPoint(pr);
    bool moved;
    if (!synced_) {
        moved = lp.x != 0.0f || lp.y != 0.0f;
    } else {
        // Exact comparison is intended: the value was stored from the same floats, so a difference
        // means someone else wrote it.
        moved = lp.x != written_.x || lp.y != written_.y;
        if (!moved && t.parent() != writtenParent_) {
            Vec3 w = parentWorld.Apply(lp);
            // Same world place under a new parent means the local position was kept on purpose;
            // the tolerance absorbs rounding in the matrices.
            moved = std::fabs(w.x - writtenWorld_.x) < 1e-3f && std::fabs(w.y - writtenWorld_.y) < 1e-3f;
        }
    }
    // Had 110 been written over an anchor point of 100, an outside move to 150 would become an
    // anchored position of 50.
    if (moved) anchoredPosition_ = {lp.x - ap.x, lp.y - ap.y};
    synced_ = true;
    lp.x = ap.x + anchoredPosition_.x;
    lp.y = ap.y + anchoredPosition_.y;
    written_ = {lp.x, lp.y};
    writtenParent_ = t.parent();
    writtenWorld_ = parentWorld.Apply(lp);
    return RectIn(pr);
}

void RectTransform::SyncTree() {
    // This element goes first because the children are placed from its rectangle. The walk does
    // not pass through a child that has no RectTransform.
    Sync();
    for (Transform* c : transform().children())
        if (auto* rt = c->gameObject().GetComponent<RectTransform>()) rt->SyncTree();
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Absorbs a pending outside move now; otherwise the second sync would adopt that move and
    // overwrite v. Children keep their local places, as this rectangle's size and pivot do not
    // change.
    Sync();
    anchoredPosition_ = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    const Vec3& lp = transform().localPosition;
    if (synced_ && lp.x == written_.x && lp.y == written_.y && transform().parent() == writtenParent_ &&
        min == anchorMin_ && max == anchorMax_)
        return;
    // An outside move has to be measured against the old anchors, before they are replaced.
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    SyncTree();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Sync();
    sizeDelta_ = v;
    SyncTree();
}

void RectTransform::SetPivot(Vec2 v) {
    Sync();
    pivot_ = v;
    SyncTree();
}

void RectTransform::SetPlacement(Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 sd) {
    // Layout groups place every frame; most frames nothing changes.
    const Vec3& lp = transform().localPosition;
    if (synced_ && lp.x == written_.x && lp.y == written_.y && transform().parent() == writtenParent_ &&
        aMin == anchorMin_ && aMax == anchorMax_ && pos == anchoredPosition_ && sd == sizeDelta_)
        return;
    // Marks the current local position as seen, so the sync at the end does not adopt it over pos.
    Sync();
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    anchoredPosition_ = pos;
    sizeDelta_ = sd;
    SyncTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    Rect pr = ParentLocalRect();
    Vec2 sd = sizeDelta_;
    // Solves the size formula for sizeDelta: parent width 400 with anchors 0 to 1 and a wanted
    // width of 300 gives -100. An axis other than 0 is taken as y.
    if (axis == 0) sd.x = s - pr.width * (anchorMax_.x - anchorMin_.x);
    else sd.y = s - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() {
    Sync();
    Rect r = rect();
    const Affine a = Affine::World(transform());
    auto w = [&](float x, float y) {
        Vec3 p = a.Apply({x, y, 0.0f});
        return Vec2{p.x, p.y};
    };
    return {w(r.x, r.y), w(r.x, r.y + r.height), w(r.x + r.width, r.y + r.height), w(r.x + r.width, r.y)};
}

Rect RectTransform::ScreenRect() {
    auto c = GetWorldCorners();
    // Rotation or a negative scale can make any corner the lowest or highest, so all four are
    // compared.
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform& EnsureRectTransform(GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return *rt;
    return obj.AddComponent<RectTransform>();
}

GameObject& CreateUIObject(World& world, std::string name, Transform* parent) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    o.AddComponent<RectTransform>();
    return o;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2* local) {
    rect.Sync();
    return Affine::World(rect.transform()).ScreenToLocal(screenPoint, local);
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint) {
    Vec2 local;
    // An element seen edge-on contains no point.
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, &local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace rw
