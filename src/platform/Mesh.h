#pragma once
// Triangle geometry shared between renderers: a fish model's body is one
// Mesh that every copy of the fish points at. Triangles are clockwise when
// seen from their front side (normal = Cross(b - a, c - a)), matching the
// left-handed axes of Math.h.
//
// Vertex colours carry the low-poly look: the drawn colour is
// material colour x vertex colour (white when `colors` is empty).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rw {

struct Mat4;

// Axis-aligned box, used for culling and for placing things on models.
struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    void Encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// A run of `indices` drawn with one material slot of the renderer.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;   // m, model space
    std::vector<Vec3> normals;     // unit; empty = computed by RecalculateNormals
    std::vector<Color> colors;     // per vertex; empty = white
    std::vector<Vec2> uv;          // 0..1; empty = (0, 0)
    std::vector<uint32_t> indices; // three per triangle
    // Empty: the whole index list uses material slot 0. Otherwise submesh i
    // uses material slot i (the last slot when the renderer has fewer).
    std::vector<SubMesh> subMeshes;
    Bounds bounds;                 // model space; RecalculateBounds keeps it right
    // Meshes rebuilt every frame (a rope, a bending net) say so, so the
    // renderer streams them instead of keeping a static copy.
    bool dynamic = false;

    // Bump after changing any vertex data so the renderer uploads it again.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }

    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    // Flat-shaded copy: every triangle gets its own three vertices and its
    // face normal, the faceted look of low-poly art.
    void MakeFlat();
    // Appends `other` moved by `m` (see Mat4.h), keeping its colours
    // (multiplied by `tint`). Used to batch static scenery into one draw.
    void Append(const Mesh& other, const Mat4& m, Color tint = Color::White());
    // Every vertex colour set to `c` (creates the list when empty).
    void SetColor(Color c);
    // True when the arrays agree and every index is in range.
    bool Valid() const;

private:
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace rw
