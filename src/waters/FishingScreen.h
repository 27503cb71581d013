#pragma once
// The fishing screen: everything under the object named "Canvas" in a
// fishery. Built in two steps so the scene builder can make the angler in
// between: `BuildFishingScreen` creates the widgets, `BindFishingScreen`
// hands them to the angler, the fish and the tackle and wires the buttons.
//
// Layout (1280 x 720 canvas units, scaled to the screen):
//   top centre     tension bar (ten frames), distance on a plate below it
//   top left       tackle buttons (bait, hook, float, line) with their rings
//   top right      float / lure close-up frames, pause button
//   right edge     keepnet button with its ring beside the cut-line
//                  button, both above the joystick's reach
//   lower corners  joystick and reel wheel (sides from the profile's
//                  joystick_side), drag slider on its panel beside the wheel
//   centre         the notice box and the lost-fish reason
// On a second canvas drawn over everything: the landed-fish panel (keep /
// release) and the modal keepnet and pause windows (dimmed backdrops).
// The cast button floats over the aiming marker.

#include <vector>

namespace rw {

class World;
class GameObject;
class Joystick;
class SteeringWheel;
class Slider;
class LineTensonBar;
class Button;
class BindCircleForImage;
class Text;
class Image;
class InfoBoxUI;
class LostFishReason;
class FishOnCue;
class FishingScript;
class FishManager;
class ActiveEqupment;

struct FishingScreen {
    GameObject* canvas = nullptr;
    GameObject* windowCanvas = nullptr;   // the windows' canvas, over the rest
    Joystick* joystick = nullptr;
    GameObject* reelPanel = nullptr;      // holds the wheel (the angler's realUI)
    SteeringWheel* wheel = nullptr;
    Slider* drag = nullptr;               // 0..1, starts at 0.5
    LineTensonBar* tension = nullptr;
    Text* distance = nullptr;
    Button* cast = nullptr;               // hidden until the water is touched
    Button* cutLine = nullptr;
    Button* keepnetButton = nullptr;
    BindCircleForImage* keepnetRing = nullptr;
    GameObject* keepnetPanel = nullptr;
    GameObject* keepnetList = nullptr;    // rows are created here
    GameObject* keepnetEmpty = nullptr;   // "Your keepnet is empty.", shown while the list has no rows
    Button* keepnetClose = nullptr;
    GameObject* landedPanel = nullptr;    // the angler's FishInfoUI
    Text* landedText = nullptr;
    Button* keep = nullptr;
    Button* release = nullptr;
    GameObject* pausePanel = nullptr;
    Button* pauseButton = nullptr;
    Button* resume = nullptr;
    Button* pauseSettings = nullptr;      // opens the settings window over the pause
    GameObject* settings = nullptr;       // the settings window (hidden until asked for)
    Button* endFishing = nullptr;
    InfoBoxUI* notices = nullptr;
    LostFishReason* lostReason = nullptr;  // why the last fish was lost, under the notices
    FishOnCue* fishOn = nullptr;          // "Fish on!" over the water when a strike hooks
    GameObject* tackleButtons[4] = {};    // bait, hook, float, line: loss notices appear on them
    BindCircleForImage* tackleRings[4] = {};
    Image* floatFrame = nullptr;          // close-up frames
    Image* lureFrame = nullptr;
};

FishingScreen BuildFishingScreen(World& world);
void BindFishingScreen(FishingScreen& screen, FishingScript& angler, FishManager& fish, ActiveEqupment& tackle);

}  // namespace rw
