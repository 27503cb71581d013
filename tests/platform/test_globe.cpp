// The globe: country shapes read from the shipped TopoJSON, the place ->
// country map, a flight that brings a country under the camera, picking,
// surfaces and blinking, and damaged shape files refused with a reason.

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Globe.h"
#include "platform/World.h"
#include "platform/WorldAtlas.h"

using namespace rw;

namespace {

// Loads the shared atlas and reports the reason if that fails. EXPECT is used because gtest's
// ASSERT macros can't return from a function with a result, so the caller has to check for null
// itself.
std::shared_ptr<const WorldAtlas> Atlas() {
    std::string why;
    auto a = Globe::SharedAtlas(&why);
    EXPECT_TRUE(a) << why;
    return a;
}

// A world with one camera and one globe. cam and globe point at components the world owns, so they
// are valid only as long as world is.
struct GlobeScene {
    World world;
    Camera* cam = nullptr;
    Globe* globe = nullptr;
    GlobeScene() {
        GameObject& c = world.CreateObject("Main Camera");
        c.tag = "MainCamera";
        cam = &c.AddComponent<Camera>();
        cam->fieldOfView = 40;
        globe = &world.CreateObject("Globe").AddComponent<Globe>();
        globe->textureWidth = 512;
    }
    void Run(float seconds) {
        // Steps whole frames of 1/60 s and drops any fraction: Run(0.05f) is 3 frames, Run(1.2f)
        // is 72.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0f / 60.0f);
    }
    Vec2 Centre() const { return cam->screenSize() * 0.5f; }
};

}  // namespace

TEST(WorldAtlas, ShippedCountriesAndPlaces) {
    auto a = Atlas();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->countries.size(), 177u);
    struct Place {
        const char* country;  // nullptr: sea
        // Latitude comes first, then longitude, in degrees with south and west negative. The
        // points inside the TopoJSON arcs have the opposite order.
        LatLon at;
    };
    const Place places[] = {
        {"Poland", {52.2f, 21.0f}},          // Warsaw
        {"Germany", {52.5f, 13.4f}},         // Berlin
        {"France", {46.5f, 2.5f}},
        {"Sweden", {62.0f, 15.5f}},
        {"Canada", {56.0f, -106.0f}},
        {"United States of America", {39.0f, -98.0f}},
        {"Brazil", {-10.0f, -52.0f}},
        {"Australia", {-25.0f, 134.0f}},
        {"Russia", {66.0f, 100.0f}},
        {"Lesotho", {-29.5f, 28.3f}},        // the hole in South Africa is its own country
        {nullptr, {30.0f, -40.0f}},          // mid-Atlantic
        {nullptr, {-40.0f, 90.0f}},          // Indian Ocean
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.country ? p.country : "sea");
        const int i = a->CountryAt(p.at);
        if (!p.country) {
            EXPECT_EQ(i, -1);
            continue;
        }
        // Checked before the comparison because an unknown name gives a negative index, which
        // could equal the -1 of a missed lookup and let a misspelt row pass.
        ASSERT_GE(a->IndexOf(p.country), 0);
        EXPECT_EQ(i, a->IndexOf(p.country));
        EXPECT_TRUE(a->Contains(i, p.at));
    }
    // The flight target of every quest-sized country lies inside it.
    for (const char* name : {"Poland", "Germany", "France", "Sweden", "Canada", "United States of America"}) {
        const int i = a->IndexOf(name);
        // A flight aims at the country's centre. For a country with distant parts, such as the
        // United States with Alaska, a plain average of its points could fall outside its borders.
        EXPECT_EQ(a->CountryAt(a->countries[static_cast<size_t>(i)].centre), i) << name;
    }
}

TEST(WorldAtlas, DamagedFilesAreRefusedWithAReason) {
    // The texts fail at successively later stages: nothing to parse, not an object, the wrong
    // type, no countries, a coordinate that is text, a longitude of 400, and a ring naming arc 7
    // when only arc 0 exists. In the last one the only country is unreadable, so the whole file is
    // refused.
    const char* bad[] = {
        "",
        "[1,2]",
        R"({"type":"FeatureCollection"})",
        R"({"type":"Topology","arcs":[],"objects":{}})",
        R"({"type":"Topology","arcs":[[[0,0],[1,"x"]]],"objects":{"countries":{"geometries":[]}}})",
        R"({"type":"Topology","arcs":[[[0,0],[400,0]]],"objects":{"countries":{"geometries":[]}}})",
        R"({"type":"Topology","arcs":[[[0,0],[1,0],[0,1]]],"objects":{"countries":{"geometries":[{"type":"Polygon","arcs":[[7]],"properties":{"name":"X"}}]}}})",
    };
    for (const char* text : bad) {
        std::string why;
        std::vector<std::string> warnings;
        EXPECT_EQ(WorldAtlas::Parse(text, &why, &warnings), nullptr) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    // One readable country among broken ones is kept; the others are named.
    std::string why;
    std::vector<std::string> warnings;
    // Arc 0 is a closed square from 0 to 10 degrees both ways. "Broken" names arc 5, which doesn't
    // exist, and "Empty" has no geometry, so each of them costs one warning while "Square" stays
    // as country 0.
    auto a = WorldAtlas::Parse(
        R"({"type":"Topology","arcs":[[[0,0],[10,0],[10,10],[0,10],[0,0]]],"objects":{"countries":{"geometries":[
            {"type":"Polygon","arcs":[[0]],"properties":{"name":"Square"}},
            {"type":"Polygon","arcs":[[5]],"properties":{"name":"Broken"}},
            {"type":null,"properties":{"name":"Empty"}}]}}})",
        &why, &warnings, 256);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->countries.size(), 1u);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(a->CountryAt({5, 5}), 0);
    // Latitude -5 lies south of the square's lower edge at 0, so the point belongs to no country.
    EXPECT_EQ(a->CountryAt({-5, 5}), -1);
}

TEST(Globe, FlightBringsTheCountryUnderTheCameraAndPicksIt) {
    GlobeScene s;
    s.Run(0.1f);
    for (const char* name : {"Poland", "Canada", "Australia", "Brazil"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(s.globe->FlyToCountry(name, 1.0f));
        EXPECT_TRUE(s.globe->isFlying());
        // 1.2 s covers the one-second flight with some frames to spare.
        s.Run(1.2f);
        EXPECT_FALSE(s.globe->isFlying());
        // Picking goes from a screen point back to a country, so it confirms independently that
        // the flight put the right place at the middle of the view.
        EXPECT_EQ(s.globe->CountryAtScreen(s.Centre()), s.globe->GetCountryIndex(name));
    }
    EXPECT_FALSE(s.globe->FlyToCountry("Atlantis"));
    // The sky beside the earth picks nothing.
    EXPECT_EQ(s.globe->CountryAtScreen({2, 2}), -1);
    // Zooming in moves the camera closer; the picked country stays.
    const float far = (s.cam->transform().position() - s.globe->transform().position()).Magnitude();
    s.globe->SetZoom(0.3f);
    s.Run(0.05f);
    EXPECT_LT((s.cam->transform().position() - s.globe->transform().position()).Magnitude(), far * 0.75f);
    EXPECT_EQ(s.globe->CountryAtScreen(s.Centre()), s.globe->GetCountryIndex("Brazil"));
}

TEST(Globe, SurfacesBlinkAndTurning) {
    GlobeScene s;
    const int pl = s.globe->GetCountryIndex("Poland");
    const Color red{1, 0, 0, 1}, clear{0, 0, 0, 0};
    s.Run(0.05f);
    EXPECT_EQ(s.globe->surfacesCount(), 0);
    s.globe->ToggleCountrySurface(pl, true, red);
    s.Run(0.05f);
    EXPECT_EQ(s.globe->surfacesCount(), 1);
    // The red surface is what the blink below has to return to.
    EXPECT_EQ(s.globe->PaintedColor(pl), red);
    // A blink alternates and ends on what was shown before.
    s.globe->BlinkCountry(pl, clear, Color{1, 1, 0, 1}, 2.0f, 0.1f);
    std::vector<bool> yellow;
    // Samples the colour every 6 frames over the first 1.2 s of a 2 s blink. Only the presence of
    // both states is required, so the exact frame of each switch doesn't matter.
    for (int i = 0; i < 12; ++i) {
        s.Run(0.1f);
        yellow.push_back(s.globe->PaintedColor(pl) == Color{1, 1, 0, 1});
    }
    EXPECT_NE(std::count(yellow.begin(), yellow.end(), true), 0);
    EXPECT_NE(std::count(yellow.begin(), yellow.end(), false), 0);
    // Together with the sampling this makes 3.2 s, well past the end of the blink.
    s.Run(2.0f);
    EXPECT_EQ(s.globe->PaintedColor(pl), red);
    s.globe->HideCountrySurfaces();
    s.Run(0.05f);
    EXPECT_EQ(s.globe->surfacesCount(), 0);
    // A country without a surface reports the globe's land colour.
    EXPECT_EQ(s.globe->PaintedColor(pl), s.globe->landColor);
    // Turning by itself; the user's drag only when allowed.
    s.globe->autoRotationSpeed = 0.2f;
    const float y0 = s.globe->yaw();
    s.Run(1.0f);
    // A speed of 0.2 turns the globe 12 degrees over 60 frames. std::remainder folds a step across
    // the 0/360 seam: from 355 to 7 the difference is -348, which becomes 12. std::fabs accepts
    // either direction.
    EXPECT_NEAR(std::fabs(std::remainder(s.globe->yaw() - y0, 360.0f)), 12.0f, 0.5f);
    s.globe->autoRotationSpeed = 0;
    s.globe->allowUserRotation = false;
    const float y1 = s.globe->yaw();
    s.globe->UserRotate({100, 0});
    // Exact equality is right here: automatic turning is off and no frame has run, so a drag that
    // isn't allowed must leave the yaw untouched.
    EXPECT_EQ(s.globe->yaw(), y1);
    s.globe->allowUserRotation = true;
    s.globe->UserRotate({100, 0});
    EXPECT_NE(s.globe->yaw(), y1);
}
