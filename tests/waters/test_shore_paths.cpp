// The paths the shore keeps clear are drawn on every fishery: the band
// lies on the ground (never in the water), follows it up and down, and
// part of it is in the first view, seen from where the angler stands.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameWorld.h"
#include "SceneLists.h"
#include "flow/GameScenes.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/Terrain.h"
#include "platform/World.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/ShorePaths.h"

namespace rw {
namespace {

class ShorePaths : public ::testing::TestWithParam<std::string> {};

TEST_P(ShorePaths, TheBandLiesOnDryGroundAndPartOfItIsInTheFirstView) {
    test::GameWorld g(3);
    World& w = *g.world;
    w.scenes().LoadNow(GetParam());
    g.Run(3);
    GameObject* obj = w.Find("ShorePaths");
    ASSERT_NE(obj, nullptr) << "no paths drawn";
    const MeshPtr band = obj->GetComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(band && !band->positions.empty());
    const Terrain* ground = w.FindObjectOfType<Terrain>();
    const float level = w.FindWithTag("Water")->transform().position().y;
    Camera* eye = Camera::main(w);
    ASSERT_TRUE(ground && eye);
    const Vec2 screen = eye->screenSize();
    int shown = 0, seen = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i < band->positions.size(); ++i) {
        if (band->colors[i].a < 0.3f) continue;  // the fringe and the faded ends
        const Vec3 p = band->positions[i];
        ++shown;
        const float above = p.y - ground->SampleHeight(p);
        EXPECT_GT(above, 0.0f) << "under the ground at " << p.x << "," << p.z;
        EXPECT_LT(above, 0.1f) << "floating at " << p.x << "," << p.z;
        EXPECT_GT(p.y, level) << "in the water at " << p.x << "," << p.z;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        // In the picture and not behind a hill or the landmark: the first
        // thing the eye's ray meets is the ground where the band lies.
        const Vec3 s = eye->WorldToScreenPoint(p);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) continue;
        const Vec3 from = eye->transform().position();
        RaycastHit hit;
        if (g.physics.Raycast(from, p - from, 1000.0f, hit) && hit.gameObject && hit.gameObject->name == "Terrain" &&
            Vec3::Distance(hit.point, p) < 1.0f)
            ++seen;
    }
    EXPECT_GT(shown, 100);
    EXPECT_GT(highest - lowest, 1.0f) << "the band does not climb with the ground";
    EXPECT_GE(seen, 20) << "the paths are out of the first view";
}

INSTANTIATE_TEST_SUITE_P(EveryFishery, ShorePaths, ::testing::ValuesIn(test::FisheryScenes()),
                         [](const auto& info) { return info.param.substr(8); });

}  // namespace
}  // namespace rw
