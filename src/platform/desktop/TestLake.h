#pragma once
// A small lake built from MeshBuilder models so the desktop front end has
// a place to show before the fisheries exist, and so the rendering tests
// and benchmark have a fixed scene: a terrain bowl with a sandy shore and
// wooded hills, a water plane (tag "Water"), reeds, a jetty, a boat, a
// float, a fish, a sky of the chosen weather and a small interface (a
// coin panel, a tension bar, a ring indicator, the joystick and the reel
// wheel). The main camera stands on the south shore looking north.

#include <string>

namespace rw {
class World;
}

namespace rw::desktop {

class DesktopHost;

inline constexpr const char* kTestLakeScene = "TestLake";

// weatherType 0 (sunny) .. 4 (storm), as the fisheries' weather table.
void BuildTestLake(World& world, int weatherType = 0, bool withInterface = true);
// Registers "TestLake" (sunny) and "TestLakeStorm" (rain and dark sky).
void RegisterTestLake(DesktopHost& host);

// Where the test scene puts things, for pixel checks.
struct TestLakeLayout {
    static constexpr float kWaterLevel = 0.0f;
    static constexpr float kLakeCenterZ = 45.0f;
    static constexpr float kLakeRadius = 42.0f;
};

}  // namespace rw::desktop
