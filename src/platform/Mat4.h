/*
 * Builds the matrices that take a point from an object's own space through world and view space to
 * clip space, and applies them to points and directions. Vectors are columns, so a product reads
 * right to left: projection * view * model applies the model matrix first. TRS places objects,
 * View undoes a camera's placement, and the projection builders supply the last step. Perspective
 * leaves a divide by w to be done afterwards, which MultiplyPoint does and MultiplyPoint3x4 does
 * not.
 */
#pragma once
// 4x4 matrix for placing meshes and cameras. Column-major (m[col * 4 + row])
// so it goes to the GPU as is. Conventions follow Math.h: left-handed, the
// camera looks along +Z, and clip space maps view depth near..far to -1..1.

#include <cmath>

#include "platform/Math.h"

namespace rw {

struct Mat4 {
    // The values are listed column by column, so the translation sits in m[12], m[13] and m[14].
    // The default is identity, which lets the builders below set just the cells that differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    // The result applies `o` first and this matrix second, so swapping the operands changes the
    // outcome. It accumulates in a separate matrix because both inputs are still being read.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 MultiplyPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // An affine matrix gives w = 1 and skips the divide. A w near zero, such as a point in the
        // camera plane under a perspective matrix, returns the undivided values instead of
        // infinities.
        if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    // Affine part only (no projection).
    Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Leaves out the translation column, so directions and offsets turn and scale but do not
    // shift. The result is not renormalised, and surface normals under non-uniform scale would
    // need the inverse transpose instead.
    Vec3 MultiplyVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    // Homogeneous product (x, y, z, 1) -> (x', y', z', w').
    void MultiplyHomogeneous(Vec3 p, float out[4]) const {
        for (int r = 0; r < 4; ++r) out[r] = at(r, 0) * p.x + at(r, 1) * p.y + at(r, 2) * p.z + at(r, 3);
    }

    // Scales first, then rotates, then translates. `q` must be of unit length, since the rotation
    // terms below assume it and would otherwise add a distortion.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        // Standard quaternion to matrix expansion. For 90 degrees about Y, y = w = 0.7071, so m00
        // = 0, m02 = 1 and m20 = -1: +Z turns to +X, and +X to -Z.
        float m00 = 1 - 2 * (y * y + z * z), m01 = 2 * (x * y - w * z), m02 = 2 * (x * z + w * y);
        float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
        float m20 = 2 * (x * z - w * y), m21 = 2 * (y * z + w * x), m22 = 1 - 2 * (x * x + y * y);
        // Scale multiplies whole columns because it acts on the local axes before the rotation.
        // Multiplying rows instead would scale along the parent's axes.
        r.at(0, 0) = m00 * s.x; r.at(0, 1) = m01 * s.y; r.at(0, 2) = m02 * s.z; r.at(0, 3) = t.x;
        r.at(1, 0) = m10 * s.x; r.at(1, 1) = m11 * s.y; r.at(1, 2) = m12 * s.z; r.at(1, 3) = t.y;
        r.at(2, 0) = m20 * s.x; r.at(2, 1) = m21 * s.y; r.at(2, 2) = m22 * s.z; r.at(2, 3) = t.z;
        return r;
    }

    // World to view for a camera at `pos` turned by `rot` (rigid inverse).
    static Mat4 View(Vec3 pos, Quat rot) {
        Quat inv = rot.Inverse();
        Mat4 r = TRS({}, inv, {1, 1, 1});
        // The inverse of "rotate, then move by pos" is "move by -pos, then rotate back", so the
        // offset itself has to be rotated. An unturned camera at z = -10 gets t.z = 10, which puts
        // the world origin 10 units ahead of it.
        Vec3 t = inv * (-pos);
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }

    // Perspective for a left-handed view space (+Z into the screen).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        // Cotangent of half the vertical field of view: 90 degrees gives 1, and a narrower angle
        // gives a larger factor, hence a bigger image.
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        // Clears the identity diagonal; a leftover 1 in the bottom-right cell would add to w and
        // spoil the divide.
        for (float& v : r.m) v = 0;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // Together with the next line this maps depth to -1..1 after the divide by w, so nearZ and
        // farZ must differ. With near 1 and far 3 the terms are 2 and -3: depth 1 gives -1 / 1 =
        // -1, and depth 3 gives 3 / 3 = 1.
        r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
        // Copies view depth into w, so the later divide shrinks distant things.
        r.at(3, 2) = 1.0f;
        return r;
    }
    // Orthographic: `size` is half the visible height.
    static Mat4 Orthographic(float size, float aspect, float nearZ, float farZ) {
        Mat4 r;
        // The aspect ratio widens the horizontal extent: size 5 with aspect 2 shows x from -10 to
        // 10 and y from -5 to 5. The bottom row stays that of identity, so w is 1 and depth is
        // linear.
        r.at(0, 0) = 1.0f / (size * aspect);
        r.at(1, 1) = 1.0f / size;
        r.at(2, 2) = 2.0f / (farZ - nearZ);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
    // Screen-pixel projection for the interface: (0,0) lower-left.
    static Mat4 Ortho2D(float width, float height) {
        Mat4 r;
        r.at(0, 0) = 2.0f / width;
        r.at(1, 1) = 2.0f / height;
        r.at(2, 2) = -1.0f;
        // Shifts the 0..2 range left by the scale down to -1..1: at width 800, x = 0 gives -1, 400
        // gives 0 and 800 gives 1.
        r.at(0, 3) = -1.0f;
        r.at(1, 3) = -1.0f;
        return r;
    }

    // General inverse (cofactors). Returns identity for a singular matrix.
    Mat4 Inverse() const;
};

inline Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    // inv receives the transposed cofactors in the same column-major layout as m, so dividing by
    // the determinant is all that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Column 0 of the matrix times row 0 of the cofactor result, which reuses products already
    // computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-6
    // has determinant 1e-18 and is inverted, while 1e-7 gives 1e-21 and returns identity.
    if (std::fabs(det) < 1e-20f) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

// The object's local-to-world matrix, composed through its parents (so
// non-uniform parent scales shear children the way artists expect).
class Transform;
Mat4 LocalToWorldMatrix(const Transform& t);

}  // namespace rw
