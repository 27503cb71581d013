/*
 * Rebuilds the derived data of a triangle mesh and reshapes or joins its vertex arrays. The arrays
 * run in parallel by vertex, where an optional one may be empty, and triangles reach them through
 * the index list. Methods that rewrite vertex data finish with MarkChanged so the version moves
 * on; RecalculateBounds does not, and MakeFlat leaves the bounds as they were.
 */
#include "platform/Mesh.h"

#include "platform/Mat4.h"

namespace rw {

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product isn't normalized yet: its length is twice the triangle's area, so big
        // faces pull a shared vertex's normal harder.
        Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        n = n.Normalized();
        // Unused vertices and normals that cancel out end up zero and get Up instead.
        if (n.SqrMagnitude() == 0.0f) n = Vec3::Up();
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Start from a real point; the default box sits at the origin and would stretch the result to
    // include it.
    bounds.min = bounds.max = positions[0];
    for (const auto& p : positions) bounds.Encapsulate(p);
}

// Triangle order is kept, so submesh ranges still fit. Every index must be in range, and colors
// and uv must be empty or full length.
void Mesh::MakeFlat() {
    std::vector<Vec3> p, n;
    std::vector<Color> col;
    std::vector<Vec2> tex;
    std::vector<uint32_t> idx;
    p.reserve(indices.size());
    n.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        Vec3 fn = Vec3::Cross(b - a, c - a).Normalized();
        if (fn.SqrMagnitude() == 0.0f) fn = Vec3::Up();
        for (int k = 0; k < 3; ++k) {
            uint32_t src = indices[i + k];
            idx.push_back(static_cast<uint32_t>(p.size()));
            p.push_back(positions[src]);
            n.push_back(fn);
            if (!colors.empty()) col.push_back(colors[src]);
            if (!uv.empty()) tex.push_back(uv[src]);
        }
    }
    positions = std::move(p);
    normals = std::move(n);
    colors = std::move(col);
    uv = std::move(tex);
    indices = std::move(idx);
    MarkChanged();
}

void Mesh::Append(const Mesh& o, const Mat4& m, Color tint) {
    uint32_t base = static_cast<uint32_t>(positions.size());
    // A tint other than white needs a colour list even if neither mesh has one.
    bool hadColors = !colors.empty() || !o.colors.empty() || !(tint == Color::White());
    if (hadColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::White());
    if (normals.size() < positions.size()) normals.resize(positions.size(), Vec3::Up());
    bool uvs = !uv.empty() || !o.uv.empty();
    if (uvs && uv.size() < positions.size()) uv.resize(positions.size(), Vec2{});
    // Normals go through the inverse transpose so scaled parts stay lit right.
    Mat4 nm = m.Inverse();
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(m.MultiplyPoint3x4(o.positions[i]));
        Vec3 n = i < o.normals.size() ? o.normals[i] : Vec3::Up();
        // Reading nm with its indices swapped applies the transpose.
        Vec3 wn{nm.at(0, 0) * n.x + nm.at(1, 0) * n.y + nm.at(2, 0) * n.z,
                nm.at(0, 1) * n.x + nm.at(1, 1) * n.y + nm.at(2, 1) * n.z,
                nm.at(0, 2) * n.x + nm.at(1, 2) * n.y + nm.at(2, 2) * n.z};
        normals.push_back(wn.Normalized());
        if (hadColors) {
            Color c = i < o.colors.size() ? o.colors[i] : Color::White();
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
        if (uvs) uv.push_back(i < o.uv.size() ? o.uv[i] : Vec2{});
    }
    // Incoming indices shift past the old vertices: with 8 already here, index 2 becomes 10.
    for (uint32_t idx : o.indices) indices.push_back(base + idx);
    RecalculateBounds();
    MarkChanged();
}

void Mesh::SetColor(Color c) {
    colors.assign(positions.size(), c);
    MarkChanged();
}

bool Mesh::Valid() const {
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uv.empty() && uv.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    // Widening to size_t first keeps a 64-bit sum from wrapping.
    for (const auto& s : subMeshes)
        if (size_t(s.indexStart) + s.indexCount > indices.size()) return false;
    return true;
}

}  // namespace rw
