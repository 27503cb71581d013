#pragma once
// Many copies of one model drawn together: a shore's reeds, grass tufts,
// stones and trees. One component holds every copy's placement, so a dense
// shore is one object in the world rather than thousands, and the desktop
// renderer draws each detail level of it with a few instanced draws per
// patch of ground.
//
// Detail levels: `lods` nearest first; a copy uses the first level whose
// `maxDistance` it is within, and is not drawn beyond the last one. Over
// the last `fadeLength` metres before that a copy shrinks into the ground
// instead of popping out. The graphics level scales every distance (lower
// levels see less of the scatter).

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

namespace rw {

struct MeshLod {
    MeshPtr mesh;               // null: nothing drawn at this range (a gap)
    float maxDistance = 1e9f;   // m from the camera to the copy's position
};

struct MeshInstance {
    Vec3 position{};                 // world, m: where the model's origin stands
    float rotation = 0.0f;           // deg about Y
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Color tint = Color::White();     // multiplies the model's colours
};

class InstancedMesh : public Component {
public:
    std::vector<MeshLod> lods;
    // One per submesh of the meshes, as on MeshRenderer; empty or null:
    // lit vertex colours. See-through materials are drawn opaque.
    std::vector<MaterialPtr> materials;
    std::vector<MeshInstance> instances;
    float fadeLength = 6.0f;    // m before the last level's distance
    bool twoSided = false;      // thin blades and leaves seen from behind too
    bool castShadows = true;    // into the sun's shadow map

    // Call after changing the copies or levels so the renderer rebuilds
    // what it keeps of them. Versions are unique across every instance, so
    // a new component where a destroyed one lived is never taken for it.
    void MarkChanged() { version_ = NextVersion(); }
    uint64_t version() const { return version_; }

    // The distance beyond which nothing of it is drawn (before the
    // graphics level's scale); 0 when there is no level.
    float drawDistance() const { return lods.empty() ? 0.0f : lods.back().maxDistance; }

private:
    static uint64_t NextVersion() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
    uint64_t version_ = NextVersion();
};

}  // namespace rw
