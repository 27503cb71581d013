/*
 * Builds, converts and blends rotations held as quaternions. Angles enter and leave in degrees and
 * become radians just around the trigonometric calls. The blending code relies on q and -q being
 * the same rotation and flips a sign to take the shorter way. Directions too short to normalise
 * give identity.
 */
#include "platform/Math.h"

namespace rw {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first, which yields the order z, x, y. EulerAngles depends on this
    // order and must change with it.
    return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz, read off the rotation matrix.
    Quat q = Normalized();
    // For this order the cell equals -sin(x), so x can be read from it alone. The clamp keeps
    // rounding from pushing asin out of its domain.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, col 2
    float sx = mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.26 degrees of straight up or down, cos(x) nearly vanishes and the other
    // branch would feed atan2 almost pure noise.
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: fold z into y.
        ex = std::asin(sx);
        float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-m20, m00);
        (void)m01;
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    auto wrap = [](float rad) {
        float d = rad * kRad2Deg;
        d = mathf::Repeat(d, 360.0f);
        // Rounding can turn a zero angle into a tiny negative one that wraps to 359.9999; report
        // that as 0.
        if (d >= 359.9995f) d = 0.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    // Up cross forward gives right in these axes; the reverse order would mirror the basis.
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any right axis will do.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        // Crossing with f again keeps the axis perpendicular to f.
        r = Vec3::Cross(r, f);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // The branches pick a large quaternion component to divide by, as s is four times it. A half
    // turn about Y has trace -1 and m11 = 1, so s = 4 and y = 1.
    if (tr > 0.0f) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite directions have no unique axis and a zero cross product, so take one perpendicular
    // to `a`; Up serves when `a` lies along X.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // Adding 1 to the cosine halves the angle without trigonometry: for 90 degrees the parts are 1
    // and 1, normalised to 0.7071 each.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero, and a straight blend avoids dividing by
    // it.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    // The dot product is the cosine of half the angle, hence the doubling below.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float ang = Angle(from, to);
    if (ang == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit is clamped to 0 in Slerp
    // and leaves `from` in place.
    return Slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

}  // namespace rw
