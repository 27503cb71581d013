#include "platform/Rope.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/LineRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kMinLength = 1e-4f;
constexpr int kTautSolves = 8;  // most whole-chain solves closing a step
constexpr float kTautBand = 0.01f;  // share of rest length counted as taut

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

// One Newton step on every stretched link together. The links of a chain
// couple only with their neighbours, so the system is tridiagonal and is
// solved directly (Thomas algorithm).
float Rope::SolveTautLinks(const std::vector<float>& w, const std::vector<float>& rest) {
    const size_t links = points_.size() - 1;
    std::vector<Vec3> n(links);
    std::vector<float> c(links, 0.0f), diag(links, 1.0f), upper(links, 0.0f), rhs(links, 0.0f);
    std::vector<char> active(links, 0);
    float worst = 0.0f;
    for (size_t l = 0; l < links; ++l) {
        Vec3 d = points_[l + 1] - points_[l];
        float len = d.Magnitude();
        if (w[l] + w[l + 1] > 0.0f) worst = std::max(worst, len / rest[l] - 1.0f);
        // Links just short of taut count as taut, so the set of links the
        // solve holds does not flicker from step to step on a resting line.
        if (len < 1e-9f || len <= rest[l] * (1.0f - kTautBand) || w[l] + w[l + 1] == 0.0f) continue;
        active[l] = 1;
        n[l] = d / len;
        c[l] = len - rest[l];
    }
    for (size_t l = 0; l < links; ++l) {
        if (!active[l]) continue;
        diag[l] = w[l] + w[l + 1];
        rhs[l] = -c[l];
        if (l + 1 < links && active[l + 1]) upper[l] = -w[l + 1] * Vec3::Dot(n[l], n[l + 1]);
    }
    // Forward elimination (the matrix is symmetric: lower = upper shifted).
    std::vector<float> cp(links, 0.0f), dp(links, 0.0f);
    for (size_t l = 0; l < links; ++l) {
        float lower = l > 0 ? upper[l - 1] : 0.0f;
        float den = diag[l] - (l > 0 ? lower * cp[l - 1] : 0.0f);
        if (std::fabs(den) < 1e-12f) den = 1e-12f;
        cp[l] = upper[l] / den;
        dp[l] = (rhs[l] - (l > 0 ? lower * dp[l - 1] : 0.0f)) / den;
    }
    std::vector<float> lambda(links, 0.0f);
    for (size_t l = links; l-- > 0;) lambda[l] = dp[l] - (l + 1 < links ? cp[l] * lambda[l + 1] : 0.0f);
    for (size_t l = 0; l < links; ++l) {
        if (!active[l]) continue;
        points_[l] -= n[l] * (w[l] * lambda[l]);
        points_[l + 1] += n[l] * (w[l + 1] * lambda[l]);
    }
    return worst;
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

    // Per-link rest lengths and point weights for the whole chain.
    const size_t links = count - 1;
    std::vector<float> rest(links);
    for (size_t k = 0; k < nodes.size(); ++k) {
        float r = LengthOf(nodes[k]) / static_cast<float>(LinksOf(nodes[k]));
        for (int i = firstPoint_[k]; i < firstPoint_[k + 1]; ++i) rest[static_cast<size_t>(i)] = r;
    }
    std::vector<float> w(count);
    for (size_t i = 0; i < count; ++i) w[i] = pinned[i] ? 0.0f : 1.0f;

    // A node held at both ends and pulled to its length or beyond runs
    // straight (stretched, if a driven end pulls it longer than it is).
    for (size_t k = 0; k < nodes.size(); ++k) {
        size_t first = static_cast<size_t>(firstPoint_[k]), last = static_cast<size_t>(firstPoint_[k + 1]);
        if (!pinned[last] || !pinned[first]) continue;
        Vec3 s = points_[first], e = points_[last];
        if (Vec3::Distance(s, e) < LengthOf(nodes[k]) - 1e-5f) continue;
        size_t n = last - first;
        for (size_t i = 1; i < n; ++i) {
            points_[first + i] = previous_[first + i] = Vec3::LerpUnclamped(s, e, static_cast<float>(i) / n);
            w[first + i] = 0.0f;  // placed: the solver leaves them be
        }
    }

    // A line only resists being stretched: a link is pulled back to its
    // rest length when longer and left alone when shorter. Local passes
    // settle the shape; they leave a loaded line a few per cent long, so
    // each step ends with solves over the whole chain at once, which bring
    // every taut link to its length.
    for (int it = 0; it < iterations; ++it) {
        for (size_t l = 0; l < links; ++l) {
            Vec3 d = points_[l + 1] - points_[l];
            float len = d.Magnitude();
            float ws = w[l] + w[l + 1];
            if (len <= rest[l] || len < 1e-9f || ws == 0.0f) continue;
            Vec3 corr = d * ((len - rest[l]) / len / ws);
            points_[l] += corr * w[l];
            points_[l + 1] -= corr * w[l + 1];
        }
    }
    for (int i = 0; i < kTautSolves; ++i)
        if (SolveTautLinks(w, rest) < 1e-5f) break;

    // A line held at both ends, nearly tight and jerked about, can still
    // have a long link left. Blending towards the straight chord (whose
    // links are all shorter than rest) by just enough shortens every link
    // to rest at most: a link of the blend is no longer than the same blend
    // of the two lengths.
    for (size_t k = 0; k < nodes.size(); ++k) {
        size_t first = static_cast<size_t>(firstPoint_[k]), last = static_cast<size_t>(firstPoint_[k + 1]);
        if (!pinned[last]) continue;
        Vec3 s = points_[first], e = points_[last];
        size_t n = last - first;
        float r = rest[first];
        float chord = Vec3::Distance(s, e) / static_cast<float>(n);
        float t = 0.0f;
        for (size_t l = first; l < last; ++l) {
            float len = Vec3::Distance(points_[l], points_[l + 1]);
            if (len > r * 1.0005f) t = std::max(t, (len - r) / std::max(len - chord, 1e-9f));
        }
        if (t <= 0.0f) continue;
        t = std::min(1.0f, t * 1.001f);
        for (size_t i = 1; i < n; ++i)
            points_[first + i] = Vec3::LerpUnclamped(points_[first + i], Vec3::LerpUnclamped(s, e, static_cast<float>(i) / n), t);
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

void Rope::LateUpdate() {
    drawn_.clear();
    auto add = [this](Vec3 p) {
        if (drawn_.empty() || Vec3::Distance(drawn_.back(), p) > 1e-3f) drawn_.push_back(p);
    };
    for (GameObject* g : guides)
        if (g && world().IsAlive(g) && g->activeInHierarchy()) add(g->transform().position());
    if (!points_.empty()) {
        // The rope moves in the fixed step; the rod tip and the held ends are
        // drawn where they are this frame, so the line never lags the rod.
        // Nodes added since the last layout are drawn once it is rebuilt.
        const size_t laid = std::min(nodes.size(), firstPoint_.empty() ? size_t{0} : firstPoint_.size() - 1);
        std::vector<char> held(points_.size(), 0);
        std::vector<Vec3> at = points_;
        held[0] = 1;
        at[0] = NodeStartPosition();
        for (size_t k = 0; k < laid; ++k) {
            const size_t end = static_cast<size_t>(firstPoint_[k + 1]);
            if (end >= points_.size() || !nodes[k].object || !world().IsAlive(nodes[k].object)) continue;
            held[end] = 1;
            at[end] = nodes[k].object->transform().position();
        }
        // A pulled line runs straighter between the points that hold it.
        const float pulled = mathf::Clamp01(pull);
        if (pulled > 0.0f)
            for (size_t a = 0; a + 1 < at.size();) {
                size_t b = a + 1;
                while (b + 1 < at.size() && !held[b]) ++b;
                for (size_t i = a + 1; i < b; ++i)
                    at[i] = Vec3::LerpUnclamped(at[i], Vec3::LerpUnclamped(at[a], at[b], static_cast<float>(i - a) / (b - a)), pulled);
                a = b;
            }
        for (const Vec3& p : at) add(p);
    }
    if (drawnEnd && world().IsAlive(drawnEnd)) add(drawnEnd->transform().position());

    LineRenderer* lr = gameObject().GetComponent<LineRenderer>();
    if (!lr) return;
    lr->SetEnabled(visible && drawn_.size() >= 2);
    lr->positions = drawn_;
    lr->useWorldSpace = true;
    lr->SetWidth(diameter, diameter);
    const Color c = material ? material->color : Color{0.9f, 0.9f, 0.85f, 1};
    lr->SetColors({c.r, c.g, c.b, 1}, {c.r, c.g, c.b, 1});
    lr->material = material;
    lr->minPixelWidth = minPixelWidth;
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
