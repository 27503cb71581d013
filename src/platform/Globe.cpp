/*
 * Builds a textured sphere, turns it, and repaints its picture from the atlas's country map.
 * Changes to surfaces or the blink only mark the picture dirty; LateUpdate then paints once,
 * however many changes a frame brought. Flights, drags and self-rotation all end in
 * SetOrientation, which keeps yaw and pitch in range and turns the child object. Prepare has to
 * run before surfaces can be shown, as it sizes their list to the atlas's countries.
 */
#include "platform/Globe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// Yaw is applied first, about the earth's own axis, then pitch about the globe's sideways axis.
// SolveTurn relies on this order.
Quat EarthTurn(float yaw, float pitch) { return Quat::AngleAxis(pitch, Vec3::Right()) * Quat::AngleAxis(yaw, Vec3::Up()); }

// The yaw and pitch that carry direction `d` (earth frame) onto `v` (the
// globe's frame): a coarse sweep of the yaw, the pitch solved in its plane,
// then a finer sweep round the best.
void SolveTurn(Vec3 d, Vec3 v, float& yawOut, float& pitchOut) {
    float bestErr = 1e9f;
    auto tryYaw = [&](float y) {
        const Vec3 e = Quat::AngleAxis(y, Vec3::Up()) * d;
        // Pitch turns about the x axis and leaves x alone, so the angle between the two directions
        // in the y-z plane is the pitch needed. Both signs are tried and the smaller error wins,
        // which frees the code from the rotation's handedness.
        const float delta = (std::atan2(v.y, v.z) - std::atan2(e.y, e.z)) / kDeg;
        for (float p : {delta, -delta}) {
            // Brings the difference of two atan2 results into -180 to 180 before the limit is
            // tested: 350 becomes -10 and passes.
            p = std::remainder(p, 360.0f);
            if (std::fabs(p) > 85.0f) continue;  // never over a pole: north stays up
            const Vec3 r = EarthTurn(y, p) * d;
            const float err = (r - v).SqrMagnitude();
            if (err < bestErr) {
                bestErr = err;
                yawOut = y;
                pitchOut = p;
            }
        }
    };
    for (int y = 0; y < 360; y += 2) tryYaw(static_cast<float>(y));
    // Kept apart because tryYaw overwrites yawOut as it finds better values, which would shift the
    // finer sweep under way. That sweep covers 40 * 0.05 = 2 degrees to each side, one coarse
    // step.
    const float centre = yawOut;
    for (int i = -40; i <= 40; ++i) tryYaw(centre + static_cast<float>(i) * 0.05f);
    yawOut = std::remainder(yawOut, 360.0f);
}

// Eases in and out with no speed at either end: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays
// 0.5.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A sphere whose texture coordinates follow longitude (u, west edge 0) and
// latitude (v, north edge 0), seen from outside.
MeshPtr EarthMesh(float radius) {
    auto m = std::make_shared<Mesh>();
    m->name = "Earth";
    constexpr int kRings = 64, kSegments = 128;
    for (int r = 0; r <= kRings; ++r) {
        const float v = static_cast<float>(r) / kRings;
        const float lat = 90.0f - v * 180.0f;
        // Runs to kSegments inclusive, so the first and last columns share positions but have u 0
        // and 1. Without the doubled column the last strip would run the whole texture backwards.
        for (int s = 0; s <= kSegments; ++s) {
            const float u = static_cast<float>(s) / kSegments;
            const Vec3 n = WorldAtlas::Direction({lat, -180.0f + u * 360.0f});
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    // Vertices in a row, one more than the segments because of the doubled seam column.
    const uint32_t w = kSegments + 1;
    for (uint32_t r = 0; r < kRings; ++r)
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = r * w + s, b = a + 1, c = a + w, d = c + 1;
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    // Keep the faces' fronts outward whatever the axes' handedness.
    // (Judged on a triangle by the equator: those at the poles have no area.)
    const size_t t = (static_cast<size_t>(kRings / 2) * kSegments) * 6;
    // The first triangle of ring 32, whose upper edge lies on the equator. The sum of its corners
    // points outward, so a negative dot product means the winding faces inward, and swapping two
    // corners of every triangle turns them all.
    const Vec3 p0 = m->positions[m->indices[t]], p1 = m->positions[m->indices[t + 1]], p2 = m->positions[m->indices[t + 2]];
    if (Vec3::Dot(Vec3::Cross(p1 - p0, p2 - p0), p0 + p1 + p2) < 0)
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) std::swap(m->indices[i + 1], m->indices[i + 2]);
    m->RecalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<const WorldAtlas> Globe::SharedAtlas(std::string* error) {
    static std::mutex mu;
    static std::shared_ptr<const WorldAtlas> shared;
    static std::string why;
    // Held during the load as well, so callers arriving together wait for one read and then share
    // its result.
    std::lock_guard<std::mutex> lock(mu);
    // A recorded reason keeps later calls from reading again; they get the same error text
    // instead.
    if (!shared && why.empty()) {
        std::vector<std::string> warnings;
        shared = WorldAtlas::Load(WorldAtlas::DefaultPath(), &why, &warnings);
    }
    if (!shared && error) *error = why;
    return shared;
}

void Globe::OnCreate() { Prepare(); }

void Globe::Prepare() {
    // Set before the early return, so the globe prepared last is the one Instance finds.
    instance_ = this;
    // Makes a second call harmless: OnCreate may follow a builder that has already called Prepare.
    if (earth_) return;
    if (!atlas) {
        std::string why;
        atlas = SharedAtlas(&why);
        if (!atlas) world().log().Error("globe: " + why);
    }
    // One entry per country, in the atlas's order. Without an atlas the list stays empty, and the
    // index checks then refuse every country.
    if (atlas) surfaces_.assign(atlas->countries.size(), {});
    BuildEarth();
}

void Globe::OnDestroy() {
    // Another globe may have taken the place since; its entry must stay.
    if (instance_ == this) instance_ = nullptr;
}

void Globe::BuildEarth() {
    GameObject& e = world().CreateObject("Earth", &transform());
    e.layer = gameObject().layer;
    // The radius goes into the vertices here, so it has to be set before Prepare.
    e.AddComponent<MeshFilter>(EarthMesh(radius));
    material_ = MakeMaterial("Earth", Color::White());
    auto& r = e.AddComponent<MeshRenderer>(material_);
    r.castShadows = false;
    r.receiveShadows = false;
    earth_ = &e;
    Orient();
}

Transform* Globe::earth() const { return earth_ ? &earth_->transform() : nullptr; }

Camera* Globe::ViewCamera() const { return viewCamera ? viewCamera : Camera::main(world()); }

void Globe::Orient() {
    if (earth_) earth_->transform().localRotation = EarthTurn(yaw_, pitch_);
}

void Globe::SetOrientation(float yawDeg, float pitchDeg) {
    yaw_ = std::remainder(yawDeg, 360.0f);
    // The same limit as in SolveTurn, so a flight's target is not cut short here.
    pitch_ = std::clamp(pitchDeg, -85.0f, 85.0f);
    Orient();
}

void Globe::SetZoom(float level) { zoomLevel = std::clamp(level, 0.05f, 1.0f); }

int Globe::GetCountryIndex(std::string_view name) const { return atlas ? atlas->IndexOf(name) : -1; }

bool Globe::FlyToCountry(std::string_view name, float seconds) {
    const int i = GetCountryIndex(name);
    if (i < 0) {
        world().log().Warning("globe: no country named \"" + std::string(name) + "\"");
        return false;
    }
    // Toward the camera in the globe's own frame (the globe may be turned).
    const Vec3 toCamera = transform().rotation().Inverse() * Vec3{0, 0, -1};
    SolveTurn(WorldAtlas::Direction(atlas->countries[static_cast<size_t>(i)].centre), toCamera, flyToYaw_, flyToPitch_);
    flyFromYaw_ = yaw_;
    flyFromPitch_ = pitch_;
    // The short way round.
    flyToYaw_ = flyFromYaw_ + std::remainder(flyToYaw_ - flyFromYaw_, 360.0f);
    flyTime_ = 0;
    flyLength_ = std::max(seconds, 0.0f);
    flying_ = true;
    if (flyLength_ == 0.0f) {
        SetOrientation(flyToYaw_, flyToPitch_);
        flying_ = false;
    }
    return true;
}

// One country blinks at a time; a new call replaces the blink under way. It starts with colour b,
// as blinkOn_ selects blinkB_.
void Globe::BlinkCountry(int index, Color a, Color b, float duration, float speed) {
    if (!atlas || index < 0 || index >= static_cast<int>(atlas->countries.size())) return;
    blinkIndex_ = index;
    blinkA_ = a;
    blinkB_ = b;
    blinkLeft_ = duration;
    blinkSpeed_ = std::max(speed, 0.02f);
    blinkClock_ = 0;
    blinkOn_ = true;
    dirty_ = true;
}

void Globe::ToggleCountrySurface(int index, bool visible, Color color) {
    if (index < 0 || index >= static_cast<int>(surfaces_.size())) return;
    Surface& s = surfaces_[static_cast<size_t>(index)];
    // Hiding a hidden surface changes nothing whatever the colour, so it costs no repaint.
    if (s.visible == visible && (!visible || s.color == color)) return;
    s = {visible, color};
    dirty_ = true;
}

void Globe::HideCountrySurfaces() {
    for (Surface& s : surfaces_)
        if (s.visible) {
            s.visible = false;
            dirty_ = true;
        }
}

void Globe::Redraw() { dirty_ = true; }

void Globe::UserRotate(Vec2 d) {
    if (!allowUserRotation || flying_) return;
    // Scaled by the zoom so that a drag turns less when close: 40 px at 0.25 give 10 degrees at
    // zoom 1 and 1 degree at zoom 0.1.
    SetOrientation(yaw_ - d.x * dragDegreesPerPixel * zoomLevel, pitch_ - d.y * dragDegreesPerPixel * zoomLevel);
}

Color Globe::PaintedColor(int index) const {
    if (index < 0 || index >= static_cast<int>(surfaces_.size())) return seaColor;
    if (index == blinkIndex_ && blinkLeft_ > 0) {
        const Color c = blinkOn_ ? blinkB_ : blinkA_;
        // A clear blink colour lets the surface (or land) below show.
        if (c.a > 0.01f) return Color::Lerp(surfaces_[static_cast<size_t>(index)].visible ? surfaces_[static_cast<size_t>(index)].color : landColor,
                                            Color{c.r, c.g, c.b, 1}, c.a);
    }
    const Surface& s = surfaces_[static_cast<size_t>(index)];
    // The surface's alpha is its share over the land: 0.25 mixes one quarter surface with three
    // quarters land. The colour goes in with alpha 1, so transparency acts only as this weight.
    return s.visible ? Color::Lerp(landColor, Color{s.color.r, s.color.g, s.color.b, 1}, s.color.a) : landColor;
}

void Globe::Paint() {
    // Cleared before the checks, so a globe without an atlas does not try again every frame.
    dirty_ = false;
    if (!atlas || !material_) return;
    const WorldAtlas& a = *atlas;
    const int W = std::clamp(textureWidth, 64, a.mapWidth), H = W / 2;
    auto pic = std::make_shared<Picture>();
    pic->width = W;
    pic->height = H;
    pic->name = "Earth";
    pic->rgba.resize(static_cast<size_t>(W) * H * 4);
    // Slot 0 is the sea and country i sits at i + 1, matching the bytes of the index map. Colours
    // are worked out once per country instead of once per pixel.
    std::vector<std::array<uint8_t, 4>> palette(a.countries.size() + 1);
    auto pack = [](Color c) {
        auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
        return std::array<uint8_t, 4>{b(c.r), b(c.g), b(c.b), 255};
    };
    palette[0] = pack(seaColor);
    drawnSurfaces_ = 0;
    for (size_t i = 0; i < a.countries.size(); ++i) {
        palette[i + 1] = pack(PaintedColor(static_cast<int>(i)));
        if (surfaces_[i].visible) ++drawnSurfaces_;
    }
    const auto border = pack(borderColor);
    // Outlines: where a place's neighbour to the right or below belongs elsewhere.
    const int sx = a.mapWidth / W;
    // Outlines do not depend on colours, so they are kept between paints and a blink costs only
    // the colour pass.
    if (border_.size() != static_cast<size_t>(W) * H) {
        border_.assign(static_cast<size_t>(W) * H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t here = a.indexMap[static_cast<size_t>(y * sx) * a.mapWidth + x * sx];
                // Wraps at the right edge, since the map's two sides meet on the sphere. The
                // bottom row has nothing below it and is compared with itself.
                const uint8_t right = a.indexMap[static_cast<size_t>(y * sx) * a.mapWidth + ((x + 1) % W) * sx];
                const uint8_t down = a.indexMap[static_cast<size_t>(std::min(y + 1, H - 1) * sx) * a.mapWidth + x * sx];
                border_[static_cast<size_t>(y) * W + x] = (here != right || here != down) ? 1 : 0;
            }
    }
    uint8_t* out = pic->rgba.data();
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = &a.indexMap[static_cast<size_t>(y * sx) * a.mapWidth];
        const uint8_t* brow = &border_[static_cast<size_t>(y) * W];
        for (int x = 0; x < W; ++x, out += 4) {
            const auto& c = brow[x] ? border : palette[row[x * sx]];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out[3] = 255;
        }
    }
    material_->texture = std::move(pic);
}

void Globe::Update() {
    const float dt = world().time().deltaTime;
    if (flying_) {
        flyTime_ += dt;
        // Smooth clamps to 1, so a frame that overshoots the flight's length still lands on the
        // target before flying_ is cleared.
        const float t = Smooth(flyLength_ > 0 ? flyTime_ / flyLength_ : 1.0f);
        SetOrientation(flyFromYaw_ + (flyToYaw_ - flyFromYaw_) * t, flyFromPitch_ + (flyToPitch_ - flyFromPitch_) * t);
        if (flyTime_ >= flyLength_) flying_ = false;
    } else if (autoRotationSpeed != 0.0f) {
        SetOrientation(yaw_ - autoRotationSpeed * dt * 60.0f, pitch_);
    }
    if (blinkLeft_ > 0) {
        blinkLeft_ -= dt;
        blinkClock_ += dt;
        // The end of the blink also marks the picture dirty; otherwise the last blink colour would
        // stay painted. The clock restarts from zero, so there is at most one switch per frame,
        // even when a frame is longer than blinkSpeed_.
        if (blinkClock_ >= blinkSpeed_ || blinkLeft_ <= 0) {
            blinkClock_ = 0;
            blinkOn_ = !blinkOn_;
            dirty_ = true;
        }
    }
}

void Globe::LateUpdate() {
    if (Camera* cam = ViewCamera()) {
        // With the default distances and radius 1, zoom 0.5 gives 1.9 + 1.5 * 0.5 = 2.65.
        const float dist = radius * (nearestDistance + (farthestDistance - nearestDistance) * zoomLevel);
        const Vec3 c = transform().position();
        cam->transform().SetPosition(c + Vec3{0, 0, -dist});
        cam->transform().SetRotation(Quat::LookRotation(Vec3{0, 0, 1}));
    }
    if (dirty_) Paint();
}

Vec3 Globe::LocalPointOf(LatLon p, float lift) const { return WorldAtlas::Direction(p) * (radius + lift); }

Vec3 Globe::WorldPointOf(LatLon p, float lift) const {
    const Vec3 local = LocalPointOf(p, lift);
    // Includes the earth's present turn, so the result holds only until the next change of
    // orientation.
    return earth_ ? earth_->transform().TransformPoint(local) : transform().position() + local;
}

bool Globe::Faces(Vec3 worldPoint) const {
    const Camera* cam = ViewCamera();
    if (!cam) return false;
    const Vec3 c = transform().position();
    // Tests which side of the plane through the centre, square to the camera's direction, the
    // point is on.
    return Vec3::Dot(worldPoint - c, cam->transform().position() - c) > 0;
}

int Globe::CountryAtScreen(Vec2 screen) const {
    const Camera* cam = ViewCamera();
    if (!cam || !atlas || !earth_) return -1;
    const Ray ray = cam->ScreenPointToRay(screen);
    const Vec3 oc = ray.origin - transform().position();
    // Solves t * t + 2bt + c = 0 for the ray and the sphere, which needs a direction of length 1.
    // From 3.4 away, straight at radius 1: b = -3.4, c = 10.56, disc = 1, so t = 3.4 - 1 = 2.4.
    const float b = Vec3::Dot(oc, ray.direction), c = oc.SqrMagnitude() - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return -1;
    // The smaller root is the near side; the larger would pick a country round the back. A
    // negative value means the sphere is behind the ray's start or encloses it.
    const float t = -b - std::sqrt(disc);
    if (t < 0) return -1;
    const Vec3 hit = ray.GetPoint(t);
    // Undoes the earth's turn, so the hit can be read as latitude and longitude.
    const Vec3 local = earth_->transform().InverseTransformPoint(hit);
    return atlas->CountryAt(WorldAtlas::FromDirection(local));
}

}  // namespace rw
