/*
 * Finds the mesh a renderer draws and the world box around it, from a matrix made by multiplying
 * local transforms up to the root.
 */
#include "platform/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/Mat4.h"

namespace rw {

Mesh* MeshRenderer::mesh() const {
    auto* f = gameObject().GetComponent<MeshFilter>();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    Mesh* m = mesh();
    Vec3 p = transform().position();
    if (!m || !m->bounds.valid()) return {p, p};
    Mat4 w = LocalToWorldMatrix(transform());
    // Both corners start at a transformed mesh corner, not at zero, so the box never stretches to
    // the world origin.
    Bounds b{w.MultiplyPoint3x4(m->bounds.min), w.MultiplyPoint3x4(m->bounds.min)};
    for (int i = 0; i < 8; ++i) {
        Vec3 c{(i & 1) ? m->bounds.max.x : m->bounds.min.x, (i & 2) ? m->bounds.max.y : m->bounds.min.y,
               (i & 4) ? m->bounds.max.z : m->bounds.min.z};
        b.Encapsulate(w.MultiplyPoint3x4(c));
    }
    return b;
}

Mat4 LocalToWorldMatrix(const Transform& t) {
    Mat4 local = Mat4::TRS(t.localPosition, t.localRotation.Normalized(), t.localScale);
    return t.parent() ? LocalToWorldMatrix(*t.parent()) * local : local;
}

}  // namespace rw
