// Camera projections: rays through screen points and points back to the
// screen agree, keep the left-handed axes (+X right, +Y up on screen) and
// respect the viewport rectangle; the main camera is found by its tag.

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"

using namespace rw;

namespace {

struct CameraWorld {
    Input input;
    World world;
    CameraWorld() : world(MakeServices()) {}
    Services MakeServices() {
        input.SetScreenSize(1280, 720);
        Services s;
        s.input = &input;
        return s;
    }
    Camera& Add(const char* tag, Vec3 pos, Vec3 euler) {
        GameObject& o = world.CreateObject("Cam");
        o.tag = tag;
        o.transform().localPosition = pos;
        o.transform().SetLocalEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Camera, AxesMapToTheScreenTheWayThePlayerSeesThem) {
    CameraWorld w;
    Camera& c = w.Add("MainCamera", {0, 0, 0}, {0, 0, 0});
    Vec3 ahead = c.WorldToScreenPoint({0, 0, 10});
    ExpectNear(ahead, {640, 360, 10}, 0.01f);
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 10}).x, 640.0f);  // right is right
    EXPECT_GT(c.WorldToScreenPoint({0, 1, 10}).y, 360.0f);  // up is up (origin lower left)
    EXPECT_LT(c.WorldToScreenPoint({0, 0, -5}).z, 0.0f);    // behind reports negative depth
    Ray r = c.ScreenPointToRay(Vec2{640, 360});
    ExpectNear(r.direction, {0, 0, 1}, 1e-4f);
    EXPECT_NEAR(r.origin.z, c.nearClipPlane, 1e-4f);
    // The top edge of the view is half the field of view up.
    Ray top = c.ScreenPointToRay(Vec2{640, 720});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * kRad2Deg, 30.0f, 0.05f);
}

TEST(Camera, RaysAndScreenPointsRoundTripForTurnedCamerasAndViewports) {
    CameraWorld w;
    Camera& c = w.Add("MainCamera", {3, 2, -4}, {20, 35, 0});
    Camera& corner = w.Add("FloatCamera", {3, 2, -4}, {-10, 200, 0});
    corner.rect = {0.7f, 0.05f, 0.25f, 0.25f};
    corner.fieldOfView = 25;
    for (Camera* cam : {&c, &corner}) {
        Rect pr = cam->pixelRect();
        for (Vec2 f : {Vec2{0.5f, 0.5f}, Vec2{0.1f, 0.9f}, Vec2{0.95f, 0.2f}}) {
            Vec2 s{pr.x + pr.width * f.x, pr.y + pr.height * f.y};
            Ray r = cam->ScreenPointToRay(s);
            Vec3 back = cam->WorldToScreenPoint(r.GetPoint(17.0f));
            EXPECT_NEAR(back.x, s.x, 0.05f);
            EXPECT_NEAR(back.y, s.y, 0.05f);
            Vec3 world = cam->ScreenToWorldPoint({s.x, s.y, 8.0f});
            Vec3 again = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(again.x, s.x, 0.05f);
            EXPECT_NEAR(again.z, 8.0f, 1e-3f);
        }
    }
    // The viewport centre of the corner camera is the centre of its rect.
    Vec3 centre = corner.WorldToScreenPoint(corner.transform().position() + corner.transform().forward() * 5.0f);
    EXPECT_NEAR(centre.x, 1280 * (0.7f + 0.125f), 0.05f);
    EXPECT_NEAR(centre.y, 720 * (0.05f + 0.125f), 0.05f);
    EXPECT_FLOAT_EQ(corner.aspect(), (0.25f * 1280) / (0.25f * 720));
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    CameraWorld w;
    EXPECT_EQ(Camera::main(w.world), nullptr);
    Camera& closeUp = w.Add("FloatCamera", {}, {});
    Camera& first = w.Add("MainCamera", {}, {});
    Camera& second = w.Add("MainCamera", {}, {});
    (void)closeUp;
    EXPECT_EQ(Camera::main(w.world), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(w.world), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(w.world), nullptr);
}

TEST(Camera, ScreenSizeFollowsTheInput) {
    CameraWorld w;
    Camera& c = w.Add("MainCamera", {}, {});
    c.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    w.input.SetScreenSize(800, 600);
    EXPECT_EQ(c.pixelRect(), (Rect{400, 0, 400, 600}));
    // A rect reaching outside the screen is clamped to it.
    c.rect = {0.8f, -0.2f, 0.5f, 0.5f};
    Rect r = c.pixelRect();
    EXPECT_FLOAT_EQ(r.x, 640);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_NEAR(r.width, 160, 1e-3f);
    EXPECT_NEAR(r.height, 180, 1e-3f);
}
