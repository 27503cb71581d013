#pragma once
// A heightfield shared by the terrain's drawing and its collider. Heights
// are metres above `origin.y`, row-major: row r runs along x at
// z = origin.z + r * cellSizeZ(), column c at x = origin.x + c * cellSizeX().
// Hold it by shared_ptr: the physics shape reads the heights in place, so
// the data must live as long as any collider built from it.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace rw {

struct TerrainData {
    int resolutionX = 0;          // samples along x (columns), at least 2
    int resolutionZ = 0;          // samples along z (rows), at least 2
    std::vector<float> heights;   // m, resolutionX * resolutionZ, row-major (z rows)
    float sizeX = 0.0f;           // m, world width covered along x
    float sizeZ = 0.0f;           // m, world depth covered along z
    Vec3 origin{};                // world position of sample (0, 0) at height 0

    bool valid() const {
        return resolutionX >= 2 && resolutionZ >= 2 && sizeX > 0.0f && sizeZ > 0.0f &&
               heights.size() == static_cast<size_t>(resolutionX) * static_cast<size_t>(resolutionZ);
    }
    float cellSizeX() const { return sizeX / static_cast<float>(resolutionX - 1); }
    float cellSizeZ() const { return sizeZ / static_cast<float>(resolutionZ - 1); }

    // Raw sample, indices clamped to the grid.
    float Sample(int column, int row) const {
        column = mathf::Clamp(column, 0, resolutionX - 1);
        row = mathf::Clamp(row, 0, resolutionZ - 1);
        return heights[static_cast<size_t>(row) * static_cast<size_t>(resolutionX) + static_cast<size_t>(column)];
    }
    float& At(int column, int row) {
        return heights[static_cast<size_t>(row) * static_cast<size_t>(resolutionX) + static_cast<size_t>(column)];
    }

    // World height (origin.y included) at world x, z, bilinear between the
    // four surrounding samples; outside the grid the edge is extended.
    float HeightAt(float x, float z) const {
        if (!valid()) return origin.y;
        float fx = mathf::Clamp((x - origin.x) / cellSizeX(), 0.0f, static_cast<float>(resolutionX - 1));
        float fz = mathf::Clamp((z - origin.z) / cellSizeZ(), 0.0f, static_cast<float>(resolutionZ - 1));
        int c = std::min(static_cast<int>(fx), resolutionX - 2);
        int r = std::min(static_cast<int>(fz), resolutionZ - 2);
        float tx = fx - static_cast<float>(c);
        float tz = fz - static_cast<float>(r);
        float h0 = mathf::LerpUnclamped(Sample(c, r), Sample(c + 1, r), tx);
        float h1 = mathf::LerpUnclamped(Sample(c, r + 1), Sample(c + 1, r + 1), tx);
        return origin.y + mathf::LerpUnclamped(h0, h1, tz);
    }

    // Unit surface normal at world x, z from central differences of
    // HeightAt over one cell.
    Vec3 NormalAt(float x, float z) const {
        if (!valid()) return Vec3::Up();
        float dx = cellSizeX(), dz = cellSizeZ();
        float hl = HeightAt(x - dx, z), hr = HeightAt(x + dx, z);
        float hd = HeightAt(x, z - dz), hu = HeightAt(x, z + dz);
        Vec3 n{(hl - hr) / (2.0f * dx), 1.0f, (hd - hu) / (2.0f * dz)};
        return n.Normalized();
    }

    float MinHeight() const {
        float m = heights.empty() ? 0.0f : heights[0];
        for (float h : heights) m = std::min(m, h);
        return m;
    }
    float MaxHeight() const {
        float m = heights.empty() ? 0.0f : heights[0];
        for (float h : heights) m = std::max(m, h);
        return m;
    }

    // A flat field of the given size and resolution at height `h`.
    static std::shared_ptr<TerrainData> Flat(int resX, int resZ, float sizeX_, float sizeZ_, Vec3 origin_, float h = 0.0f) {
        auto t = std::make_shared<TerrainData>();
        t->resolutionX = resX;
        t->resolutionZ = resZ;
        t->sizeX = sizeX_;
        t->sizeZ = sizeZ_;
        t->origin = origin_;
        t->heights.assign(static_cast<size_t>(resX) * static_cast<size_t>(resZ), h);
        return t;
    }
};

using TerrainDataPtr = std::shared_ptr<TerrainData>;

}  // namespace rw
