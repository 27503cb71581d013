/*
 * Maps points between world, viewport and screen pixels, in both directions. The screen size and
 * rect give pixelRect, which gives the aspect that the matrices and rays build on. Points going to
 * the screen pass through the view and projection matrices; going back, the offset is worked out
 * directly from the field of view or the orthographic size, so both sides must clamp the field of
 * view alike.
 */
#include "platform/Camera.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace rw {

Vec2 Camera::screenSize() const {
    if (auto* in = world().services().input) {
        Vec2 s = in->screenSize();
        if (s.x >= 1 && s.y >= 1) return s;
    }
    return {1280.0f, 720.0f};
}

Rect Camera::pixelRect() const {
    Vec2 s = screenSize();
    // Both edges are clamped, not the width: x 0.8 with width 0.4 on a 1280 px screen starts at
    // 1024 px and is 256 px wide.
    float x0 = mathf::Clamp01(rect.x), y0 = mathf::Clamp01(rect.y);
    float x1 = mathf::Clamp01(rect.x + rect.width), y1 = mathf::Clamp01(rect.y + rect.height);
    return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0.0f ? p.width / p.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    return Mat4::View(transform().position(), transform().rotation().Normalized());
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) return Mat4::Orthographic(std::max(orthographicSize, 1e-4f), aspect(), n, f);
    return Mat4::Perspective(mathf::Clamp(fieldOfView, 0.01f, 179.0f), aspect(), n, f);
}

Ray Camera::ViewportPointToRay(Vec2 vp) const {
    float ndcX = vp.x * 2.0f - 1.0f, ndcY = vp.y * 2.0f - 1.0f;
    Quat rot = transform().rotation().Normalized();
    Vec3 pos = transform().position();
    float n = std::max(nearClipPlane, 1e-4f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        Vec3 o = pos + rot * Vec3{ndcX * w, ndcY * h, n};
        return {o, rot * Vec3::Forward()};
    }
    float t = std::tan(mathf::Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad * 0.5f);
    Vec3 dirView{ndcX * t * aspect(), ndcY * t, 1.0f};
    Vec3 dir = (rot * dirView).Normalized();
    // dirView has z = 1, so scaling it by n puts the origin on the near plane; the unit dir would
    // fall short of it off-centre.
    return {pos + rot * (dirView * n), dir};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 s) const {
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f};
}

Ray Camera::ScreenPointToRay(Vec2 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec3 v = worldToCameraMatrix().MultiplyPoint3x4(w);
    float h[4];
    projectionMatrix().MultiplyHomogeneous(v, h);
    if (orthographic) return {h[0] * 0.5f + 0.5f, h[1] * 0.5f + 0.5f, v.z};
    // A point level with the camera has w near 0, so the centre is returned instead of dividing by
    // it.
    if (std::fabs(h[3]) < 1e-9f) return {0.5f, 0.5f, v.z};
    return {(h[0] / h[3]) * 0.5f + 0.5f, (h[1] / h[3]) * 0.5f + 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 v = WorldToViewportPoint(w);
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Vec2 vp = ScreenToViewportPoint({s.x, s.y});
    Quat rot = transform().rotation().Normalized();
    Vec3 pos = transform().position();
    float ndcX = vp.x * 2.0f - 1.0f, ndcY = vp.y * 2.0f - 1.0f;
    if (orthographic)
        return pos + rot * Vec3{ndcX * orthographicSize * aspect(), ndcY * orthographicSize, s.z};
    float t = std::tan(mathf::Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad * 0.5f);
    // The sideways offset grows with depth: at 60 degrees t is about 0.577, so the top edge 10 m
    // away lies 5.77 m up.
    return pos + rot * Vec3{ndcX * t * aspect() * s.z, ndcY * t * s.z, s.z};
}

Camera* Camera::main(const World& world) {
    // A tagged object that is inactive or has no enabled camera is passed over, so a later one can
    // still be chosen.
    for (GameObject* o : world.FindAllWithTag("MainCamera"))
        if (o->activeInHierarchy())
            for (Camera* c : o->GetComponents<Camera>())
                if (c->enabled()) return c;
    return nullptr;
}

}  // namespace rw
