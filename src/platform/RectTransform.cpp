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

Vec2 RectTransform::size() const {
    Rect pr = ParentLocalRect();
    return {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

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
    Transform& t = transform();
    Rect pr = ParentLocalRect();
    Vec3& lp = t.localPosition;
    Vec2 ap = AnchorPoint(pr);
    bool moved;
    if (!synced_) {
        moved = lp.x != 0.0f || lp.y != 0.0f;
    } else {
        moved = lp.x != written_.x || lp.y != written_.y;
        if (!moved && t.parent() != writtenParent_) {
            Vec3 w = t.position();
            moved = std::fabs(w.x - writtenWorld_.x) < 1e-3f && std::fabs(w.y - writtenWorld_.y) < 1e-3f;
        }
    }
    if (moved) anchoredPosition_ = {lp.x - ap.x, lp.y - ap.y};
    synced_ = true;
    lp.x = ap.x + anchoredPosition_.x;
    lp.y = ap.y + anchoredPosition_.y;
    written_ = {lp.x, lp.y};
    writtenParent_ = t.parent();
    writtenWorld_ = t.position();
}

void RectTransform::SyncTree() {
    Sync();
    for (Transform* c : transform().children())
        if (auto* rt = c->gameObject().GetComponent<RectTransform>()) rt->SyncTree();
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Sync();
    anchoredPosition_ = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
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
    if (axis == 0) sd.x = s - pr.width * (anchorMax_.x - anchorMin_.x);
    else sd.y = s - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() {
    Sync();
    Rect r = rect();
    const Transform& t = transform();
    auto w = [&](float x, float y) {
        Vec3 p = t.TransformPoint({x, y, 0.0f});
        return Vec2{p.x, p.y};
    };
    return {w(r.x, r.y), w(r.x, r.y + r.height), w(r.x + r.width, r.y + r.height), w(r.x + r.width, r.y)};
}

Rect RectTransform::ScreenRect() {
    auto c = GetWorldCorners();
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

// The screen looks along +z onto the interface; the point's ray meets the
// element's plane where its local z is 0.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2* local) {
    rect.Sync();
    const Transform& t = rect.transform();
    Vec3 o = t.position();
    Vec3 n = t.rotation() * Vec3::Forward();
    if (std::fabs(n.z) < 1e-6f) return false;
    float z = o.z - (n.x * (screenPoint.x - o.x) + n.y * (screenPoint.y - o.y)) / n.z;
    Vec3 p = t.InverseTransformPoint({screenPoint.x, screenPoint.y, z});
    if (local) *local = {p.x, p.y};
    return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, &local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace rw
