/*
 * Supplies the arithmetic under the matrix, transform and rendering code: scalar helpers, vectors,
 * quaternions, colours and rectangles. The scalar helpers come first because the types below them
 * call the clamping and interpolation functions. Values are passed and returned by copy, and
 * degenerate input such as a zero-length vector mostly yields a neutral result instead of NaN. The
 * longer quaternion functions are defined in Math.cpp.
 */
#pragma once
// Small value types with the semantics the game code was written against:
// Y is up, Z is forward, X is right; angles are degrees at the API and
// Euler angles apply Z, then X, then Y. Everything is float and inline so
// the fixed step stays cheap and deterministic.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rw {

inline constexpr float kPi = 3.14159265358979323846f;
// The trigonometric functions of the standard library take radians, so degrees are multiplied by
// this on the way in and by kRad2Deg on the way out.
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

// ---- scalar helpers -------------------------------------------------------
namespace mathf {

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t outside 0..1 stops at an end point; use LerpUnclamped to extrapolate.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range returns 0 instead of dividing by zero. Reversed ranges work as well: from 10 to
// 0, the value 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Changes `current` by at most `maxDelta` towards `target`, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself makes the arrival exact, so callers can compare with ==. A
    // negative maxDelta fails this test and moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// t wrapped into [0, length).
inline float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor rounds towards minus infinity, so negative t wraps upwards too: -30 with length 360
    // gives -30 + 360 = 330. The clamp absorbs rounding in the subtraction.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Runs from 0 up to `length` and back as t grows: period 2 * length.
inline float PingPong(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    t = Repeat(t, length * 2.0f);
    // A tent shape over one period. With length 5, t = 7 gives 5 - |7 - 5| = 3, already on the way
    // back.
    return length - std::fabs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20. From 10 to 350 it is 340, which the next
    // line turns into -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: going from 350 to 10 with t = 1 gives 370, the same direction as 10.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // Close enough to arrive, so hand back the target as the caller wrote it, not an equivalent
    // angle a full turn away.
    if (-maxDelta < d && d < maxDelta) return target;
    // current + d is the target's equivalent nearest to current, so the plain move takes the short
    // way round. From 350 towards 10 by 5, it heads for 370 and returns 355.
    return MoveTowards(current, current + d, maxDelta);
}

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4), as the game's
// number code expects; plain std::round would round halves away from zero.
inline float RoundHalfEven(float v) {
    float r = std::floor(v);
    float diff = v - r;
    if (diff > 0.5f) return r + 1.0f;
    if (diff < 0.5f) return r;
    // An exact half: pick whichever neighbour is even. This holds below zero as well: -2.5 has
    // floor -3, which is odd, so the result is -2.
    return std::fmod(r, 2.0f) == 0.0f ? r : r + 1.0f;
}
// The value is already whole, so the cast loses nothing, but it must fit in an int, as in the two
// functions below.
inline int RoundToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the operands but has a floor of 8e-6, which governs up to magnitude
    // 8. Around 1000 it is 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

}  // namespace mathf

// ---- vectors --------------------------------------------------------------
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares components exactly, without tolerance.
    bool operator==(const Vec2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    float SqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector, so a caller must be ready for a result that
    // is not of unit length.
    Vec2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vec2{}; }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = mathf::Clamp01(t); return a + (b - a) * t; }
    static Vec2 MoveTowards(Vec2 c, Vec2 t, float maxDelta) {
        Vec2 d = t - c; float m = d.Magnitude();
        // The zero test matters when maxDelta is negative, where the first test alone would let a
        // division by zero through.
        if (m <= maxDelta || m == 0.0f) return t;
        return c + d / m * maxDelta;
    }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

// Three-component vector used for positions, directions, scales and Euler angles alike. Nothing
// marks which one a value holds, so the caller must choose the matching operation.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root; compare it with a squared limit.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Gives the zero vector for a length of 1e-5 or less. The rotation builders test for that zero
    // to detect a missing direction.
    Vec3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vec3{}; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments negates the result. Right cross Up is Forward, and
    // Up cross Forward is Right.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component, unlike Dot, which sums the products.
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = mathf::Clamp01(t); return a + (b - a) * t; }
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 c, Vec3 t, float maxDelta) {
        Vec3 d = t - c; float m = d.Magnitude();
        if (m <= maxDelta || m == 0.0f) return t;
        return c + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b) {
        // Dividing by both lengths means the inputs need not be normalised, and one root serves
        // for both.
        float den = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (den < 1e-15f) return 0.0f;
        // Rounding can lift the cosine of parallel vectors slightly above 1, for which acos would
        // return NaN.
        return std::acos(mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
    }
    static Vec3 Project(Vec3 v, Vec3 n) {
        float s = n.SqrMagnitude();
        // Dividing by the squared length lets n have any usable length: (3, 4, 0) onto (0, 2, 0)
        // gives 8 / 4 = 2, so (0, 4, 0). A near-zero n gives zero.
        return s < 1e-12f ? Vec3{} : n * (Dot(v, n) / s);
    }
    // Removes the part along the normal. With a near-zero n nothing is removed and v comes back
    // whole.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 n) { return v - Project(v, n); }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

// ---- rotations ------------------------------------------------------------
struct Quat {
    // x, y, z hold the axis times the sine of half the angle and w the cosine, so the default with
    // w = 1 is no rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    bool operator==(const Quat&) const = default;

    // Composes rotations so that `q` acts first and this one second. For a child, that means
    // parent * local.
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        // t already carries the factor 2. The formula is a shortcut for q * v * inverse(q) that
        // holds for unit quaternions; another length would distort the vector.
        return v + t * w + Vec3::Cross(q, t);
    }
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quat Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost zero length has no direction to keep, so it falls back to no
        // rotation.
        return m < 1e-12f ? Identity() : Quat{x / m, y / m, z / m, w / m};
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only

    static Quat AngleAxis(float degrees, Vec3 axis);
    // Applies z, then x, then y (degrees).
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat Lerp(Quat a, Quat b, float t);
    static float Angle(Quat a, Quat b);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
};

struct Color {
    // Defaults to opaque black, not to transparent.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color Lerp(Color a, Color b, float t) {
        t = mathf::Clamp01(t);
        // Alpha is blended like the other channels and the colours are not weighted by it, so
        // fading towards Clear() also darkens.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The left and bottom edges belong to the rectangle, the right and top ones do not, so a point
    // on the border of two adjoining rectangles hits one of them. A rectangle with zero width or
    // height contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace rw
