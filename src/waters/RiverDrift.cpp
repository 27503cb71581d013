/*
 * Lays out a seeded set of flat pieces once and then moves them by rewriting vertex positions in
 * one shared mesh. Start fills pieces_, shape_ and the mesh side by side; Update advances each
 * piece's x and turn, and Rewrite turns the outlines in shape_ and places them where Where says.
 * The outlines themselves stay untouched, so rounding does not build up in the shapes from frame
 * to frame.
 */
#include "waters/RiverDrift.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kFloat = 0.05f;  // m above the still surface, clear of its waves

}  // namespace

// A length below 1 m counts as 1, which keeps the division away from zero. With the default 160 m
// the swing peaks 40 m past meanderX, at centreZ + meander.
float RiverDrift::CentreAt(float x) const {
    return centreZ + meander * std::sin((x - meanderX) / std::max(1.0f, meanderLength) * 2.0f * kPi);
}

Vec3 RiverDrift::Where(const Piece& p) const {
    // The weave could carry a piece laid out at 0.9 to 0.98; the clamp holds it at 0.95, inside
    // the bank.
    const float across = std::clamp(p.across + 0.08f * std::sin(time_ * 0.23f + p.weave), -0.95f, 0.95f);
    const float bob = 0.012f * std::sin(time_ * 1.7f + p.weave * 3.0f);
    return {p.x, waterLevel + kFloat + bob, CentreAt(p.x) + across * halfWidth};
}

void RiverDrift::Start() {
    // Its own draws: the drift's look never moves the game's random sequence.
    Random rnd(seed * 7919ull + 17ull);
    auto* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "RiverDrift";
    for (int i = 0; i < std::max(0, pieces); ++i) {
        Piece p;
        // One roll gives about 45% foam, 40% leaves and 15% twigs. The number and order of draws
        // fix the layout for a seed, so an extra draw here changes the pieces after it.
        const float roll = rnd.Range(0.0f, 1.0f);
        p.kind = roll < 0.45f ? Kind::Foam : roll < 0.85f ? Kind::Leaf : Kind::Twig;
        p.x = aroundX - reach + rnd.Range(0.0f, 2.0f * reach);
        // Foam gathers in the current's seams; leaves and twigs go anywhere.
        p.across = p.kind == Kind::Foam ? rnd.Range(-0.6f, 0.6f) : rnd.Range(-0.9f, 0.9f);
        p.weave = rnd.Range(0.0f, 2.0f * kPi);
        p.turn = rnd.Range(0.0f, 360.0f);
        p.spin = rnd.Range(-12.0f, 12.0f);
        // The same index serves shape_ and the mesh's positions, so both must grow together, one
        // entry per corner.
        p.first = static_cast<uint32_t>(shape_.size());
        Color c;
        std::vector<Vec3> outline;
        if (p.kind == Kind::Foam) {
            // A ragged patch, a few flecks beside it.
            const float r = rnd.Range(0.25f, 0.7f);
            const int n = 7;
            for (int k = 0; k < n; ++k) {
                const float a = 2.0f * kPi * static_cast<float>(k) / n;
                const float rr = r * rnd.Range(0.55f, 1.0f);
                outline.push_back({std::cos(a) * rr, 0, std::sin(a) * rr * 0.6f});
            }
            c = {0.88f, 0.90f, 0.86f, 1};
        } else if (p.kind == Kind::Leaf) {
            const float l = rnd.Range(0.07f, 0.12f);
            outline = {{0, 0, l}, {l * 0.45f, 0, 0}, {0, 0, -l * 0.8f}, {-l * 0.45f, 0, 0}};
            const Color tones[] = {{0.78f, 0.55f, 0.16f, 1}, {0.62f, 0.30f, 0.12f, 1}, {0.50f, 0.52f, 0.18f, 1}, {0.42f, 0.28f, 0.16f, 1}};
            c = tones[rnd.Range(0, 4)];
        } else {
            const float l = rnd.Range(0.2f, 0.45f), w = 0.018f;
            outline = {{-w, 0, -l * 0.5f}, {w, 0, -l * 0.5f}, {w * 0.7f, 0, l * 0.5f}, {-w * 0.7f, 0, l * 0.5f}};
            c = {0.30f, 0.22f, 0.14f, 1};
        }
        // A fan round the first corner, facing up.
        const uint32_t base = static_cast<uint32_t>(mesh_->positions.size());
        for (const Vec3& v : outline) {
            shape_.push_back(v);
            mesh_->positions.push_back(v);
            mesh_->normals.push_back(Vec3::Up());
            mesh_->colors.push_back(c);
        }
        for (uint32_t k = 1; k + 1 < outline.size(); ++k) {
            uint32_t b = base + k, e = base + k + 1;
            const Vec3 n = Vec3::Cross(outline[k] - outline[0], outline[k + 1] - outline[0]);
            // The outlines do not all wind the same way: the leaf's corners already face up, the
            // twig's do not, so each triangle is tested on its own.
            if (n.y < 0) std::swap(b, e);  // facing up
            mesh_->indices.insert(mesh_->indices.end(), {base, b, e});
        }
        p.count = static_cast<uint32_t>(outline.size());
        pieces_.push_back(p);
    }
    filter->mesh = mesh_;
    if (!gameObject().GetComponent<MeshRenderer>()) {
        auto mat = MakeMaterial("Vertex", Color::White());
        mat->SetFloat("doubleSided", 1.0f);
        gameObject().AddComponent<MeshRenderer>(mat);
    }
    Rewrite();
}

void RiverDrift::Update() {
    const float dt = world().time().deltaTime;
    time_ += dt;
    for (Piece& p : pieces_) {
        // The current slows towards the banks.
        const float share = 1.0f - 0.6f * p.across * p.across;
        p.x += flowSpeed * share * dt;
        p.turn += p.spin * dt;
        // Gone downstream: it comes round again from upstream.
        if (p.x > aroundX + reach) p.x -= 2.0f * reach;
    }
    Rewrite();
}

std::vector<Vec3> RiverDrift::Positions() const {
    std::vector<Vec3> out;
    out.reserve(pieces_.size());
    for (const Piece& p : pieces_) out.push_back(Where(p));
    return out;
}

void RiverDrift::Rewrite() {
    if (!mesh_) return;
    for (const Piece& p : pieces_) {
        const Vec3 at = Where(p);
        // Along the flow, turned by its own spin.
        const float dz = meander * 2.0f * kPi / std::max(1.0f, meanderLength) * std::cos((p.x - meanderX) / std::max(1.0f, meanderLength) * 2.0f * kPi);
        // dz is the slope of the centre line at this x. The outlines' long axis for leaves and
        // twigs is z, and this angle turns z onto the direction (1, dz), so without spin they
        // point downstream.
        const float a = std::atan2(-1.0f, dz) + p.turn * kDeg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        for (uint32_t k = 0; k < p.count; ++k) {
            const Vec3 v = shape_[p.first + k];
            mesh_->positions[p.first + k] = {at.x + v.x * c - v.z * s, at.y, at.z + v.x * s + v.z * c};
        }
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
}

}  // namespace rw
