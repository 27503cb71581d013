#pragma once
// The main menu scene, "MainScene": a lake with its shore turning slowly
// behind the menu's panels, the coin balance and level always in view, the
// scene buttons down the left, and the windows opened over the water: free
// fishing (a tile per fishery with its weather and permit), tournaments and
// the settings. Also the settings window on its own, for the fisheries'
// pause screen.

#include <functional>
#include <vector>

namespace rw {

class World;
class Transform;
class GameObject;
struct FisheryDesc;

void BuildMainScene(World& world, const std::vector<FisheryDesc>& fisheries);

// The settings window (a modal window) under `parent`, hidden; the
// window, volume and fullscreen rows come where the host has a window.
// Its Close button ("SettingsWindowClose") calls `onClose`, or just hides
// the window when that is empty.
GameObject& BuildSettingsWindow(World& world, Transform* parent, std::function<void()> onClose = {});

}  // namespace rw
