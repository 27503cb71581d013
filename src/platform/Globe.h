#pragma once
// A turning earth with its countries: a lit sphere painted from the
// country map of a WorldAtlas, with a coloured surface that can be shown
// on any country, a blink between two colours, a flight of the view to a
// country, a zoom that moves the viewing camera in and out, turning by
// itself or by the user's drags, and the country under a screen point.
// Engine level: it knows countries and shapes, never what a game makes of
// them. One globe per scene; `Instance` finds it.
//
// The sphere is a child object "Earth" that carries the turn; points that
// should stay on a place (markers) are made children of `earth()` at
// `LocalPointOf`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/WorldAtlas.h"

namespace rw {

class Camera;

class Globe : public Component {
public:
    // ---- fields ---------------------------------------------------------------
    std::shared_ptr<const WorldAtlas> atlas;  // null: the shipped countries, read when created
    float radius = 1.0f;                      // m
    int textureWidth = 2048;                  // px round the equator of the painted map
    Color seaColor{0.08f, 0.27f, 0.52f, 1};
    Color landColor{0.47f, 0.63f, 0.36f, 1};
    Color borderColor{0.20f, 0.26f, 0.16f, 1};  // country outlines and coasts
    Camera* viewCamera = nullptr;             // moved by the zoom; used to pick. Null: the main camera
    float zoomLevel = 1.0f;                   // 1 the whole earth in view; toward 0 closer
    float nearestDistance = 1.9f;             // camera distance at zoom 0, in radii
    float farthestDistance = 3.4f;            // camera distance at zoom 1, in radii
    // Turning by itself, degrees per 1/60 s (so 0.2 is 12 degrees a second).
    float autoRotationSpeed = 0.0f;
    bool allowUserRotation = true;            // drags turn the earth
    float dragDegreesPerPixel = 0.25f;

    static Globe* Instance() { return instance_; }

    // ---- operations -------------------------------------------------------------
    void SetZoom(float level);  // clamped to 0.05 .. 1
    // Turns the earth so the country's middle faces the camera, over `seconds`.
    // False (nothing starts) for an unknown name.
    bool FlyToCountry(std::string_view name, float seconds = 1.0f);
    bool isFlying() const { return flying_; }
    // -1 for a name the atlas does not hold.
    int GetCountryIndex(std::string_view name) const;
    // Alternates the country's surface between `a` and `b` every `speed`
    // seconds for `duration` seconds, then shows what was shown before.
    void BlinkCountry(int index, Color a, Color b, float duration = 2.0f, float speed = 0.1f);
    // Shows or hides one country's coloured surface.
    void ToggleCountrySurface(int index, bool visible, Color color);
    void HideCountrySurfaces();
    // Coloured surfaces drawn at the last paint (0 until the first one).
    int surfacesCount() const { return drawnSurfaces_; }
    // Paints the earth's picture again (done by itself after a change).
    void Redraw();
    // Turns the earth by a drag of the pointer (nothing unless allowed).
    void UserRotate(Vec2 dragPixels);
    // The country under a screen point, or -1 (sea, sky, no camera).
    int CountryAtScreen(Vec2 screen) const;
    // Colour a country is painted with now (its surface, blink or land).
    Color PaintedColor(int index) const;
    // A place on the sphere in the earth's frame, and in the world.
    Vec3 LocalPointOf(LatLon p, float lift = 0.0f) const;
    Vec3 WorldPointOf(LatLon p, float lift = 0.0f) const;
    // True when the place faces the camera (not round the back).
    bool Faces(Vec3 worldPoint) const;
    Transform* earth() const;
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetOrientation(float yawDeg, float pitchDeg);

    // Reads the atlas and makes the sphere (done when created; scene
    // builders that attach points at once call it first).
    void Prepare();
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;  // places the camera for the zoom, repaints when changed

    // The shipped atlas, read once per process and shared.
    static std::shared_ptr<const WorldAtlas> SharedAtlas(std::string* error = nullptr);

private:
    struct Surface {
        bool visible = false;
        Color color;
    };
    Camera* ViewCamera() const;
    void Orient();
    void BuildEarth();
    void Paint();

    static inline Globe* instance_ = nullptr;
    GameObject* earth_ = nullptr;
    MaterialPtr material_;
    std::vector<Surface> surfaces_;
    std::vector<uint8_t> border_;   // 1 where the painted map shows an outline
    bool dirty_ = true;
    int drawnSurfaces_ = 0;
    float yaw_ = 0, pitch_ = 0;     // degrees: yaw turns longitudes past the camera, pitch tilts
    bool flying_ = false;
    float flyFromYaw_ = 0, flyFromPitch_ = 0, flyToYaw_ = 0, flyToPitch_ = 0, flyTime_ = 0, flyLength_ = 1;
    int blinkIndex_ = -1;
    Color blinkA_, blinkB_;
    float blinkLeft_ = 0, blinkSpeed_ = 0.1f, blinkClock_ = 0;
    bool blinkOn_ = false;
};

}  // namespace rw
