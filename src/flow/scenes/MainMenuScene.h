#pragma once
// The main menu scene, "MainScene": a lake with its shore turning slowly
// behind the menu's panels, the coin balance and level always in view, the
// scene buttons down the left, and the windows opened over the water: free
// fishing (a tile per fishery with its weather and permit), tournaments and
// the settings. Also the settings window on its own, for the fisheries'
// pause screen.

#include <vector>

namespace rw {

class World;
class Transform;
class GameObject;
struct FisheryDesc;

void BuildMainScene(World& world, const std::vector<FisheryDesc>& fisheries);

// The settings window under `parent`, hidden; `desktopRows` adds the
// window, volume and quit rows where the host has a window.
GameObject& BuildSettingsWindow(World& world, Transform* parent);

}  // namespace rw
