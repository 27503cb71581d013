// Each fishery's landmark is solid the way it looks: its boxes cover the
// model, the angler walking into it stops at it, a boat rowed into it
// knocks and stops, and a cast flown at it never passes through it.
// Everything goes through the game as it runs: the stick, the boat's own
// rowing and the cast's flight in the real physics world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "platform/AudioSource.h"
#include "platform/Terrain.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/Boat.h"
#include "platform/Collider.h"
#include "platform/SoundSynth.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/SceneryModels.h"

namespace rw {
namespace {

// One solid in the world: an oriented box.
struct WorldBox {
    // The box is a centre, a turn and half its side lengths. Sizes are only comparable in the
    // box's own frame, so Local undoes the rotation first and both tests below start from it.
    Vec3 center;
    Quat rotation;
    Vec3 half;
    Vec3 Local(Vec3 p) const { return rotation.Inverse() * (p - center); }
    // m from the box's surface (0 inside).
    float Distance(Vec3 p) const {
        // Each axis gives how far the point lies past the face, or 0 between the two faces; the
        // length of the three is the distance. With half sizes of 1, a local point (4, 5, 0) gives
        // (3, 4, 0), so 5 m.
        const Vec3 l = Local(p);
        const Vec3 out{std::max(0.0f, std::fabs(l.x) - half.x), std::max(0.0f, std::fabs(l.y) - half.y),
                       std::max(0.0f, std::fabs(l.z) - half.z)};
        return out.Magnitude();
    }
    // Inside by more than `depth` m on every axis.
    bool Deep(Vec3 p, float depth) const {
        // Shrinks the box by `depth` on each side, which tolerates the slight overlap of a
        // contact. With half.x 0.5 and depth 0.15, |x| must be under 0.35. A box no thicker than
        // twice the depth can hold no such point.
        const Vec3 l = Local(p);
        return std::fabs(l.x) < half.x - depth && std::fabs(l.y) < half.y - depth && std::fabs(l.z) < half.z - depth;
    }
};

// Takes a snapshot of the landmark's boxes in world space, valid while the landmark stays put.
// Direct children with the solid name and a BoxCollider count; without a landmark the list is
// empty, which SetUp reports as a failure.
std::vector<WorldBox> Solids(World& w) {
    std::vector<WorldBox> out;
    GameObject* lm = w.Find("Landmark");
    if (!lm) return out;
    for (Transform* t : lm->transform().children()) {
        if (t->gameObject().name != scenery::kLandmarkSolid) continue;
        const auto* box = t->gameObject().GetComponent<BoxCollider>();
        if (!box) continue;
        // The collider's size is local, so the transform's scale goes in before halving: a side of
        // 4 at scale 0.5 becomes a half size of 1.
        out.push_back({t->position(), t->rotation(), Vec3::Scale(box->size, t->lossyScale()) * 0.5f});
    }
    return out;
}

// An empty list gives 1e9, which reads as nothing near.
float Nearest(const std::vector<WorldBox>& boxes, Vec3 p) {
    float best = 1e9f;
    for (const WorldBox& b : boxes) best = std::min(best, b.Distance(p));
    return best;
}

bool DeepInAny(const std::vector<WorldBox>& boxes, Vec3 p, float depth) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const WorldBox& b) { return b.Deep(p, depth); });
}

// Dropping the height before normalizing keeps headings level, however different the heights of
// the start and the target are.
Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}.Normalized(); }

// ---- the models ---------------------------------------------------------------
// Every kind: nearly all of the model's surface lies in or on a solid, and
// no solid reaches far out of the model. So what stops a cast or a boat is
// where the landmark is drawn.
TEST(LandmarkModels, TheSolidsCoverEveryKindAndStayInsideItsShape) {
    for (const char* kind : {"boathouse", "windmill", "church", "watchtower", "cabin", "lighthouse", "jetty", "footbridge",
                             "stone_bridge", "mill", "trestle", "rock_arch"}) {
        SCOPED_TRACE(kind);
        const scenery::LandmarkModel m = scenery::Landmark(kind);
        // Guards the dereferences below. A fatal assertion leaves the whole test, so the kinds
        // after a failing one are not checked in that run.
        ASSERT_TRUE(m.mesh);
        ASSERT_FALSE(m.solids.empty());
        EXPECT_LE(m.solids.size(), 80u) << "too many boxes for one landmark";
        std::vector<WorldBox> boxes;
        for (const scenery::Solid& s : m.solids) {
            // A box with a side of zero has no inside, so Deep could not catch anything in it.
            ASSERT_GT(std::min({s.size.x, s.size.y, s.size.z}), 0.0f);
            boxes.push_back({s.center, s.rotation, s.size * 0.5f});
        }
        const auto& p = m.mesh->positions;
        const auto& idx = m.mesh->indices;
        double covered = 0, total = 0;
        // Three indices make a triangle. Coverage is weighed by area, so a finely cut detail
        // counts no more than the surface it has: legs of 3 and 4 m give a cross product of 12 and
        // an area of 6.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            const double area = 0.5 * Vec3::Cross(b - a, c - a).Magnitude();
            total += area;
            // The triangle's centroid stands for all of it: within 0.45 m of a box the full area
            // counts, otherwise none of it.
            if (Nearest(boxes, (a + b + c) / 3.0f) < 0.45f) covered += area;
        }
        // A mesh without area would give 0/0 here, and NaN fails the comparison too.
        EXPECT_GT(covered / total, 0.85) << "of the model's surface lies in a solid";
        // Each box's corners stay near the model's bounds.
        Vec3 lo = p[0], hi = p[0];
        // The bounds grow from the first vertex rather than from zero, so a model lying away from
        // its origin still gets tight bounds.
        for (const Vec3& v : p) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        for (const WorldBox& b : boxes)
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of `corner` choose the sign on x, y and z: corner 5 is binary
                // 101, so +x, -y, +z. The eight values visit each corner once.
                const Vec3 l{corner & 1 ? b.half.x : -b.half.x, corner & 2 ? b.half.y : -b.half.y, corner & 4 ? b.half.z : -b.half.z};
                const Vec3 q = b.center + b.rotation * l;
                // The bounds are axis-aligned while the box may be turned, so its rotated corners
                // are compared, with 0.6 m of slack on each side.
                EXPECT_TRUE(q.x > lo.x - 0.6f && q.y > lo.y - 0.6f && q.z > lo.z - 0.6f && q.x < hi.x + 0.6f && q.y < hi.y + 0.6f &&
                            q.z < hi.z + 0.6f)
                    << "a box sticks out of the model at " << q.x << "," << q.y << "," << q.z;
            }
    }
}

// ---- in the fisheries -----------------------------------------------------------
struct Case {
    const char* scene;
    bool walk;  // dry ground leads up to it
    bool boat;  // it stands in water a boat can reach
    // Used in failure messages; the scene string is what loads the fishery and names the test.
    const char* name;
};
// GoogleTest prints a parameter through this operator, so a failing case shows its scene instead
// of raw bytes.
std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.scene; }

// Runs one fishery per parameter: SetUp loads it and finds the parts, the approach searches pick
// start places, and the test drives the game from there. The using-declaration is needed because
// testing::Test has a Run of its own, which would make the name ambiguous.
class LandmarkContact : public ::testing::TestWithParam<Case>, protected test::GameWorld {
protected:
    using test::GameWorld::Run;
    GameManager* gm = nullptr;
    FishingScript* fishing = nullptr;
    ActiveEqupment* tackle = nullptr;
    Joystick* stick = nullptr;
    GameObject* angler = nullptr;
    std::vector<WorldBox> solids;
    Vec3 centre{};
    // Height of the water surface; the dry and deep limits are measured from it.
    float level = 0.0f;

    // Loads the scene and lets it run before looking anything up. A fatal failure here keeps the
    // test body from running, so the body can use these pointers unchecked.
    void SetUp() override {
        NewWorld(3);
        world->scenes().LoadNow(GetParam().scene);
        Run(2);
        // Removed ahead of the longer run, so it is out of the way before the stick is used. A
        // scene without one passes straight on.
        if (GameObject* wheel = world->Find("WheelFortune")) world->Destroy(*wheel);
        Run(20);
        gm = GameManager::Instance();
        fishing = world->FindObjectOfType<FishingScript>();
        tackle = world->FindObjectOfType<ActiveEqupment>();
        stick = world->FindObjectOfType<Joystick>();
        angler = world->Find("Angler");
        ASSERT_TRUE(gm && fishing && tackle && stick && angler);
        solids = Solids(*world);
        ASSERT_FALSE(solids.empty()) << "the landmark has no solids";
        // Non-empty solids already prove that the landmark exists, so this lookup needs no check
        // of its own.
        centre = world->Find("Landmark")->transform().position();
        level = world->FindWithTag("Water")->transform().position().y;
    }
    // Casts down from 60 m above the point and skips hits on anything but the terrain, so a bridge
    // deck or a roof does not count as ground. Without terrain the -1000 reads as too low to walk
    // on and as deep to a boat.
    float Ground(Vec3 p) {
        for (const RaycastHit& hit : physics.RaycastAll(p + Vec3{0, 60, 0}, {0, -1, 0}, 200.0f))
            if (hit.gameObject && hit.gameObject->name == "Terrain") return hit.point.y;
        return -1000.0f;
    }
    // The nearest solid a level line from `from` along `dir` reaches within
    // `range` m, sampled every 0.25 m, or nothing; `ok` must hold for every
    // sample on the way.
    template <class Ok>
    std::optional<float> Reaches(Vec3 from, Vec3 dir, float range, float clearance, Ok ok) {
        // Contact is tested before `ok`, so the sample that touches the landmark need not satisfy
        // it; the ground there may be wet or steep. The result is the distance along the line, a
        // multiple of 0.25.
        for (float t = 0; t < range; t += 0.25f) {
            const Vec3 p = from + dir * t;
            if (Nearest(solids, p) < clearance) return t;
            if (!ok(p)) return std::nullopt;
        }
        return std::nullopt;
    }
    // A place on dry ground a few metres from the landmark, looking at it, with
    // dry ground all the way to it.
    std::optional<std::pair<Vec3, Vec3>> DryApproach() {
        // Tries 36 directions on each ring, the closest ring first, and takes the first place that
        // fits, so the result is the same on each run of an unchanged scene.
        for (float radius : {10.0f, 16.0f, 24.0f})
            for (int i = 0; i < 36; ++i) {
                const float a = static_cast<float>(i) * 10.0f * kDeg2Rad;
                Vec3 from = centre + Vec3{std::cos(a), 0, std::sin(a)} * radius;
                const Vec3 dir = Flat(centre - from);
                from.y = Ground(from);
                // The start must be 0.3 m above the water and 3 m clear of the solids, or the walk
                // would begin at the landmark.
                if (from.y < level + 0.3f || Nearest(solids, from + Vec3{0, 1, 0}) < 3.0f) continue;
                // On the way 0.15 m above the water is enough, but ground over 3 m higher or lower
                // than the start ends the line.
                auto dry = [&](Vec3 p) {
                    const float g = Ground(p);
                    return g > level + 0.15f && std::fabs(g - from.y) < 3.0f;
                };
                const Vec3 chest = from + Vec3{0, 1.0f, 0};
                // The line runs level at chest height and the lambda takes that metre off again.
                // The range reaches 4 m past the centre, 14 m on the 10 m ring, and contact must
                // come after more than 2.5 m so that there is something to walk.
                if (auto t = Reaches(chest, dir, radius + 4.0f, 0.6f, [&](Vec3 p) { return dry(p - Vec3{0, 1.0f, 0}); }); t && *t > 2.5f)
                    return std::pair{from, dir};
            }
        return std::nullopt;
    }
    // A place on open water before a part of the landmark standing in it.
    std::optional<std::pair<Vec3, Vec3>> WetApproach() {
        // Circles each box instead of the landmark's centre, since a long landmark may have just
        // some of its parts in the water. The box's larger horizontal half size is added to the
        // radius: 9 m around a half size of 3 starts 12 m out.
        for (float radius : {9.0f, 13.0f, 18.0f})
            for (const WorldBox& b : solids) {
                const Vec3 near = b.center;
                for (int i = 0; i < 24; ++i) {
                    const float a = static_cast<float>(i) * 15.0f * kDeg2Rad;
                    Vec3 from = Vec3{near.x, level, near.z} + Vec3{std::cos(a), 0, std::sin(a)} * (radius + std::max(b.half.x, b.half.z));
                    from.y = level;
                    const Vec3 dir = Flat(Vec3{near.x, level, near.z} - from);
                    // The middle of the lane needs 0.8 m of water, and points 1.2 m to the left
                    // and right need 0.6 m.
                    auto deep = [&](Vec3 p) {
                        // Room for the hull on either side.
                        const Vec3 side = Vec3::Cross(Vec3::Up(), dir) * 1.2f;
                        return Ground(p) < level - 0.8f && Ground(p + side) < level - 0.6f && Ground(p - side) < level - 0.6f;
                    };
                    if (!deep(from) || Nearest(solids, from) < 5.0f) continue;
                    // Sampled 0.2 m above the water, the height at which the rowing test checks
                    // the hull, so a deck high overhead does not count as contact.
                    if (auto t = Reaches(from + Vec3{0, 0.2f, 0}, dir, radius + 6.0f, 0.5f, deep); t && *t > 4.0f) return std::pair{from, dir};
                }
            }
        return std::nullopt;
    }
    // Sets the feet slightly above the ground so they do not start in it, then syncs the physics
    // world so that the first step already sees the new pose.
    void Put(Vec3 feet, Vec3 facing) {
        angler->transform().SetPosition(feet + Vec3{0, 0.05f, 0});
        angler->transform().SetRotation(Quat::LookRotation(facing));
        physics.SyncTransforms();
        Run(3);
    }
};

TEST_P(LandmarkContact, TheAnglerStopsAtItABoatKnocksAgainstItAndACastNeverPassesThrough) {
    const Case& c = GetParam();
    const auto dry = DryApproach();
    // Compared both ways: a fishery marked as not walkable fails as soon as a dry approach exists,
    // so the table has to follow changes to the scenes.
    EXPECT_EQ(dry.has_value(), c.walk) << c.name << (c.walk ? ": no dry ground leads to it" : ": dry ground leads to it now");
    if (dry) {
        SCOPED_TRACE("walking");
        Put(dry->first, dry->second);
        // Straight at it: it stops there, or slides along its side and on.
        float nearest = 1e9f;
        for (int f = 0; f < 60 * 9; ++f) {
            stick->virtualAxes = {0.0f, 1.0f};
            Run(1);
            const Vec3 feet = angler->transform().position();
            // Checked after each step at three body heights, so a passage through the solid counts
            // even if the angler comes out again.
            for (float up : {0.4f, 0.9f, 1.4f}) ASSERT_FALSE(DeepInAny(solids, feet + Vec3{0, up, 0}, 0.15f)) << "the angler walked into it";
            // Keeps the closest approach of the whole walk, because sliding along a side can end
            // far away. Without it an angler who never moved would pass.
            nearest = std::min(nearest, Nearest(solids, feet + Vec3{0, 0.9f, 0}));
        }
        // The axes hold their value until changed, so they are cleared before the boat takes over
        // the same stick.
        stick->virtualAxes = {};
        Run(2);
        EXPECT_LT(nearest, 0.6f) << "the angler did not walk up to it";
    }

    const auto wet = WetApproach();
    EXPECT_EQ(wet.has_value(), c.boat) << c.name << (c.boat ? ": no open water leads to it" : ": open water leads to it now");
    // The cast is thrown from the boat, so a fishery without a wet approach ends here.
    if (!wet) return;
    SCOPED_TRACE("rowing");
    GameObject* boat = world->Instantiate(gm->Boat(0)->Model, wet->first, Quat::LookRotation(wet->second));
    ASSERT_TRUE(boat);
    tackle->currentBoat = boat;
    Run(2);
    Boat* b = boat->GetComponent<Boat>();
    AudioSource* source = boat->GetComponent<AudioSource>();
    ASSERT_TRUE(b && source);
    int knocks = 0;
    float nearest = 1e9f;  // from the bow
    // Half the hull's length, used as the distance from its centre to bow and stern.
    const float bow = boat->GetComponent<BoxCollider>()->size.z * 0.5f;
    for (int f = 0; f < 60 * 14; ++f) {
        if (!stick->isPointer) stick->OnPointerDown(stick->startPosition);
        // Dragging by the full zone from the start position is full deflection, renewed on each
        // step.
        stick->OnDrag(stick->startPosition + Vec2{0.0f, 1.0f} * static_cast<float>(stick->joystickZone));
        Run(1);
        // Just one knock is required, so it does no harm if a shot is still listed on the next
        // step and is counted again.
        for (const auto& shot : source->oneShots())
            if (shot.clip && shot.clip->name == sound::BoatKnock) ++knocks;
        const Vec3 hull = boat->transform().position() + Vec3{0, 0.2f, 0};
        // Tests stern, middle and bow, since a turning hull can go in with an end while its centre
        // stays outside.
        for (float along : {-1.0f, 0.0f, 1.0f})
            ASSERT_FALSE(DeepInAny(solids, hull + boat->transform().forward() * (along * bow), 0.2f)) << "the boat went into it";
        nearest = std::min(nearest, Nearest(solids, hull + boat->transform().forward() * bow));
    }
    EXPECT_GT(knocks, 0) << "no knock against it";
    EXPECT_LT(nearest, 2.0f) << "the boat never reached it";
    // Backed off a few strokes, out of the rod's reach of it.
    for (int f = 0; f < 60 * 3; ++f) {
        // Full deflection backwards, then release and a long wait: the cast needs a resting boat,
        // as the exact zero speed below demands.
        stick->OnDrag(stick->startPosition + Vec2{0.0f, -1.0f} * static_cast<float>(stick->joystickZone));
        Run(1);
    }
    stick->OnPointerUp(stick->startPosition);
    Run(60 * 8);
    ASSERT_EQ(b->current_speed, 0.0f);
    ASSERT_FALSE(fishing->isBlockThrow);

    // From the boat, a cast at the water beyond it.
    SCOPED_TRACE("casting");
    const Vec3 from = boat->transform().position();
    const Vec3 dir = Flat(wet->second);
    // Keeps the last distance at which the line meets a solid, not the first, so the target lies
    // behind the landmark. If it is met from 6 to 9.5 m, the throw goes to 15.5 m and has to deal
    // with the whole of it.
    float beyond = 0;
    for (float t = 0; t < 40.0f; t += 0.25f)
        for (float up : {0.3f, 1.0f, 2.0f, 3.0f})
            if (Nearest(solids, from + dir * t + Vec3{0, up, 0}) < 0.1f) beyond = t;
    ASSERT_GT(beyond, 0.0f) << "nothing of it ahead of the boat";
    fishing->throwPoint = from + dir * (beyond + 6.0f);
    fishing->throwPoint.y = level;
    fishing->ThrowRod();
    Vec3 was = fishing->floatPointRope->transform().position();
    ASSERT_GT(Nearest(solids, was), 0.3f) << "the float starts in it";
    // Remembers that the flight began, since it may start some steps after ThrowRod; otherwise the
    // loop could not tell a cast not yet flying from one that has landed.
    bool flew = false;
    for (int f = 0; f < 60 * 6; ++f) {
        Run(1);
        flew = flew || fishing->isTrowFly;
        const Vec3 now = fishing->floatPointRope->transform().position();
        // Checks points between the last two positions, a tenth of the move apart. A float
        // covering 0.5 m in one step is tested each 5 cm, so it cannot skip a thin box unseen.
        for (float s = 0; s <= 1.0f; s += 0.1f)
            ASSERT_FALSE(DeepInAny(solids, was + (now - was) * s, 0.02f)) << "the cast flew through it";
        was = now;
        if (flew && !fishing->isTrowFly) break;
    }
    ASSERT_TRUE(flew);
    EXPECT_FALSE(fishing->isTrowFly) << "the cast never came down";
}

// Both flags are checked as facts about the scene. The name generator cuts the eight characters of
// "Fishery_", leaving "Lake_0", which is unique and has only characters GoogleTest allows in a
// name.
INSTANTIATE_TEST_SUITE_P(EveryFishery, LandmarkContact,
                         ::testing::Values(Case{"Fishery_Lake_0", true, true, "boathouse"}, Case{"Fishery_Lake_2", true, false, "windmill"},
                                           Case{"Fishery_Lake_4", false, true, "drowned church"},
                                           Case{"Fishery_Lake_6", false, true, "watchtower"}, Case{"Fishery_Lake_8", false, true, "lodge"},
                                           Case{"Fishery_Lake_10", true, false, "lighthouse"},
                                           Case{"Fishery_River_1", true, true, "landing stage"},
                                           Case{"Fishery_River_3", true, true, "footbridge"},
                                           Case{"Fishery_River_5", true, true, "stone bridge"}, Case{"Fishery_River_7", true, false, "watermill"},
                                           Case{"Fishery_River_9", true, true, "railway trestle"},
                                           Case{"Fishery_River_11", false, true, "rock arch"}),
                         [](const auto& info) { return std::string(info.param.scene).substr(8); });

}  // namespace
}  // namespace rw
