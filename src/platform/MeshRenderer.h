#pragma once
// A drawn model: MeshFilter holds the geometry, MeshRenderer how it is
// drawn. Both sit on the same object; the renderer draws the mesh at the
// object's world transform while the object is active and the renderer
// enabled.

#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace rw {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
    MeshPtr mesh;  // shared between copies of a model
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) { materials.push_back(std::move(m)); }

    // One per submesh of the mesh; the last repeats for missing slots.
    // Changing a material's colour or floats shows at once in every
    // renderer sharing it.
    std::vector<MaterialPtr> materials;
    bool castShadows = true;    // drops a blob shadow on the ground under it
    bool receiveShadows = true;
    // Drawn with the main camera's outline glow while the glow is on (in
    // addition to the objects listed on the glow itself).
    bool outline = false;
    // Never moves once built: the desktop renderer merges static renderers
    // that share a material into one draw.
    bool isStatic = false;

    MaterialPtr material() const { return materials.empty() ? nullptr : materials[0]; }
    void SetMaterial(MaterialPtr m) {
        if (materials.empty()) materials.push_back(std::move(m));
        else materials[0] = std::move(m);
    }
    // The filter's mesh, or null.
    Mesh* mesh() const;
    // World-space box of the mesh at the object's current transform.
    Bounds worldBounds() const;
};

}  // namespace rw
