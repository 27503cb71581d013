#include "platform/Rope.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kMinLength = 1e-4f;

int LinksOf(const RopeNode& n) { return std::max(1, n.nNumLinks); }
float LengthOf(const RopeNode& n) { return std::max(kMinLength, n.fLength); }

// Appends `links` points from `a` (not included) to `b`: straight when the
// node is too short to hang, otherwise a V of exactly `length` whose
// corner sits as low as it can.
void LayOut(std::vector<Vec3>& out, Vec3 a, Vec3 b, float length, int links) {
    Vec3 ab = b - a;
    float d = ab.Magnitude();
    float rest = length / static_cast<float>(links);
    int k = links / 2;
    float la = static_cast<float>(k) * rest;
    float lb = static_cast<float>(links - k) * rest;
    bool canHang = links >= 2 && d < length - 1e-5f && std::fabs(la - lb) <= d + 1e-6f;
    if (!canHang) {
        for (int i = 1; i <= links; ++i) out.push_back(Vec3::LerpUnclamped(a, b, static_cast<float>(i) / links));
        return;
    }
    Vec3 corner;
    if (d < 1e-6f) {
        corner = a + Vec3::Down() * la;
    } else {
        Vec3 u = ab / d;
        Vec3 w = Vec3::Down() - u * Vec3::Dot(Vec3::Down(), u);
        w = w.SqrMagnitude() < 1e-8f ? Vec3::Right() : w.Normalized();
        float x = (d * d + la * la - lb * lb) / (2.0f * d);
        float rho = std::sqrt(std::max(0.0f, la * la - x * x));
        corner = a + u * x + w * rho;
    }
    for (int i = 1; i <= k; ++i) out.push_back(Vec3::LerpUnclamped(a, corner, static_cast<float>(i) / k));
    for (int i = 1; i <= links - k; ++i)
        out.push_back(Vec3::LerpUnclamped(corner, b, static_cast<float>(i) / (links - k)));
}

}  // namespace

Vec3 Rope::NodeStartPosition() const {
    if (startObject && world().IsAlive(startObject)) return startObject->transform().position();
    return transform().position();
}

bool Rope::LayoutMatchesNodes() const {
    if (nodeLinks_.size() != nodes.size()) return false;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodeLinks_[i] != LinksOf(nodes[i])) return false;
    return !points_.empty();
}

int Rope::NodeFirstPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(firstPoint_.size())) return -1;
    return firstPoint_[static_cast<size_t>(i)];
}

float Rope::RestLength() const {
    float sum = 0.0f;
    for (const RopeNode& n : nodes) sum += LengthOf(n);
    return sum;
}

void Rope::Regenerate() {
    points_.clear();
    firstPoint_.clear();
    nodeLinks_.clear();
    points_.push_back(NodeStartPosition());
    for (const RopeNode& n : nodes) {
        firstPoint_.push_back(static_cast<int>(points_.size()) - 1);
        nodeLinks_.push_back(LinksOf(n));
        Vec3 a = points_.back();
        float len = LengthOf(n);
        bool hasEnd = n.object && world().IsAlive(n.object);
        Vec3 b = hasEnd ? n.object->transform().position() : a + Vec3::Down() * len;
        LayOut(points_, a, b, len, LinksOf(n));
    }
    firstPoint_.push_back(static_cast<int>(points_.size()) - 1);
    previous_ = points_;
    firstLinkSpeed_ = 0.0f;
}

void Rope::HoldBody(int node, Vec3 from) {
    GameObject* obj = nodes[static_cast<size_t>(node)].object;
    Rigidbody* rb = obj->GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic || !rb->isActiveAndEnabled()) return;
    float len = LengthOf(nodes[static_cast<size_t>(node)]);
    Vec3 p = rb->position();
    Vec3 out = p - from;
    float d = out.Magnitude();
    if (d <= len || d < 1e-6f) return;
    Vec3 dir = out / d;
    rb->SetPosition(from + dir * len);
    Vec3 v = rb->velocity();
    float away = Vec3::Dot(v, dir);
    if (away > 0.0f) rb->SetVelocity(v - dir * away);
}

void Rope::Step(float dt) {
    if (!LayoutMatchesNodes()) Regenerate();
    if (nodes.empty() || dt <= 0.0f) {
        if (!points_.empty()) points_[0] = previous_[0] = NodeStartPosition();
        firstLinkSpeed_ = 0.0f;
        return;
    }
    const size_t count = points_.size();
    const Vec3 firstBefore = points_[1];

    // Which points are held: the rod tip, and every node end that has an
    // object (a tethered body's end is put on the body after it is held).
    std::vector<char> pinned(count, 0);
    pinned[0] = 1;
    for (size_t k = 0; k < nodes.size(); ++k)
        if (nodes[k].object && world().IsAlive(nodes[k].object)) pinned[static_cast<size_t>(firstPoint_[k + 1])] = 1;

    // Free points fly on with their own speed, a little air drag and gravity.
    const float keep = 1.0f - mathf::Clamp01(damping);
    const Vec3 fall = gravity * (dt * dt);
    for (size_t i = 0; i < count; ++i) {
        if (pinned[i]) continue;
        Vec3 v = (points_[i] - previous_[i]) * keep;
        previous_[i] = points_[i];
        points_[i] += v + fall;
    }

    // Pins, in node order, so a body tethered to the end of a node that ends
    // on another tethered body is held from where that one now is.
    previous_[0] = points_[0];
    points_[0] = NodeStartPosition();
    for (size_t k = 0; k < nodes.size(); ++k) {
        size_t e = static_cast<size_t>(firstPoint_[k + 1]);
        if (!pinned[e]) continue;
        HoldBody(static_cast<int>(k), points_[static_cast<size_t>(firstPoint_[k])]);
        previous_[e] = points_[e];
        points_[e] = nodes[k].object->transform().position();
    }

    // A line only resists being stretched: each link is pulled back to its
    // rest length when longer, never pushed apart when shorter.
    auto restOf = [&](size_t k) { return LengthOf(nodes[k]) / static_cast<float>(LinksOf(nodes[k])); };
    for (int it = 0; it < iterations; ++it) {
        for (size_t k = 0; k < nodes.size(); ++k) {
            float rest = restOf(k);
            for (int i = firstPoint_[k]; i < firstPoint_[k + 1]; ++i) {
                size_t a = static_cast<size_t>(i), b = a + 1;
                Vec3 d = points_[b] - points_[a];
                float len = d.Magnitude();
                if (len <= rest || len < 1e-9f) continue;
                float wa = pinned[a] ? 0.0f : 1.0f, wb = pinned[b] ? 0.0f : 1.0f;
                if (wa + wb == 0.0f) continue;
                Vec3 corr = d * ((len - rest) / len / (wa + wb));
                points_[a] += corr * wa;
                points_[b] -= corr * wb;
            }
        }
    }

    // Relaxation alone leaves the line stretched under load; sweeping from
    // each node's start (and back from a held end) clamps every link.
    for (size_t k = 0; k < nodes.size(); ++k) {
        float rest = restOf(k);
        int first = firstPoint_[k], last = firstPoint_[k + 1];
        Vec3 s = points_[static_cast<size_t>(first)], e = points_[static_cast<size_t>(last)];
        float span = Vec3::Distance(s, e);
        if (pinned[static_cast<size_t>(last)] && span >= LengthOf(nodes[k]) - 1e-5f) {
            // Tight: the line runs straight (stretched, if a driven end
            // pulls it longer than it is).
            int links = last - first;
            for (int i = 1; i < links; ++i)
                points_[static_cast<size_t>(first + i)] = Vec3::LerpUnclamped(s, e, static_cast<float>(i) / links);
            continue;
        }
        auto clampLink = [&](size_t from, size_t to) {
            Vec3 d = points_[to] - points_[from];
            float len = d.Magnitude();
            if (len > rest && len > 1e-9f) points_[to] = points_[from] + d * (rest / len);
        };
        for (int i = first; i < last; ++i)
            if (!pinned[static_cast<size_t>(i + 1)]) clampLink(static_cast<size_t>(i), static_cast<size_t>(i + 1));
        if (pinned[static_cast<size_t>(last)]) {
            for (int i = last; i > first + 1; --i) clampLink(static_cast<size_t>(i), static_cast<size_t>(i - 1));
            for (int i = first; i < last - 1; ++i) clampLink(static_cast<size_t>(i), static_cast<size_t>(i + 1));
        }
    }

    firstLinkSpeed_ = Vec3::Distance(points_[1], firstBefore) / dt;
}

void Rope::OnShow() {
    if (PhysicsWorld* pw = world().services().physics) pw->Add(*this);
    if (points_.empty()) Regenerate();
}

void Rope::OnHide() {
    if (physics_) physics_->Remove(*this);
}

void Rope::FixedUpdate() {
    if (!physics_) {
        if (PhysicsWorld* pw = world().services().physics) {
            pw->Add(*this);  // it steps the rope after this step's simulation
            return;
        }
        Step(world().time().fixedDeltaTime);
    }
}

}  // namespace rw
