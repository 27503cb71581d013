#pragma once
// A view into the scene. Every enabled camera on an active object draws,
// lowest `depth` first, into its viewport rectangle of the screen; the
// main camera is the one whose object is tagged "MainCamera". The camera
// looks along its transform's +Z with +Y up.
//
// Screen points are pixels with the origin at the lower-left corner of the
// screen (as Input reports the pointer); the screen size comes from the
// Input service, or 1280x720 when the world has none.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Mat4.h"
#include "platform/Math.h"

namespace rw {

class World;

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60.0f;     // deg, vertical
    float nearClipPlane = 0.3f;    // m
    float farClipPlane = 1000.0f;  // m
    // Viewport as fractions of the screen, lower-left origin: the close-up
    // cameras draw into a small square in a corner.
    Rect rect{0, 0, 1, 1};
    float depth = 0.0f;            // draw order: lower first, higher on top
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // SolidColor clear
    uint32_t cullingMask = 0xFFFFFFFFu;  // GameObject::layer bits drawn
    bool orthographic = false;
    float orthographicSize = 5.0f; // m, half the visible height

    // ---- derived ----------------------------------------------------------
    // Screen size in pixels this camera works with.
    Vec2 screenSize() const;
    // Viewport in pixels (rect clamped to the screen).
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Ray from the near plane through a screen pixel (x, y; z ignored).
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    Ray ScreenPointToRay(Vec3 screenPoint) const { return ScreenPointToRay(Vec2{screenPoint.x, screenPoint.y}); }
    // Viewport point is 0..1 within this camera's rect.
    Ray ViewportPointToRay(Vec2 viewportPoint) const;
    // (pixel x, pixel y, metres in front of the camera). z <= 0 means the
    // point is behind the camera and x, y are meaningless.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Pixel plus z (metres in front) back to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec2 ScreenToViewportPoint(Vec2 screen) const;

    // The enabled camera on the active object tagged "MainCamera", or null.
    static Camera* main(const World& world);
};

}  // namespace rw
