#pragma once
// The game's sounds, synthesized at start instead of shipped as sample
// files: footsteps, reel, rod, splashes, weather, coins, boat, interface.
// Every clip comes from seeded noise and fixed formulas, so the same seed
// gives the same samples on every run; loops are cross-faded so they join
// without a click. The whole bank takes a few milliseconds.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioClip.h"

namespace rw {

// Clip names (the keys of the bank).
namespace sound {
inline constexpr std::string_view FootstepsGrass = "footsteps_grass";  // loop: walking on the shore
inline constexpr std::string_view FootstepsWood = "footsteps_wood";    // loop: walking on a jetty or deck
inline constexpr std::string_view ReelClick = "reel_click";            // loop: the reel cranked
inline constexpr std::string_view LineZip = "line_zip";                // the strike: line ripping off the spool
inline constexpr std::string_view RodSwish = "rod_swish";              // a cast
inline constexpr std::string_view SplashSmall = "splash_small";        // float or lure landing
inline constexpr std::string_view SplashBig = "splash_big";            // a fish in the water
inline constexpr std::string_view AmbienceCalm = "ambience_calm";      // loop: weather 0 and 1
inline constexpr std::string_view AmbienceWind = "ambience_wind";      // loop: weather 2
inline constexpr std::string_view AmbienceRain = "ambience_rain";      // loop: weather 3 and 4
inline constexpr std::string_view RainLoop = "rain_loop";              // loop: rain on the water
inline constexpr std::string_view Thunder = "thunder";
inline constexpr std::string_view Coins = "coins_add";                 // coins added
inline constexpr std::string_view CoinsSpend = "coins_sub";            // coins taken
inline constexpr std::string_view BoatKnock = "boat_hit_shore";        // a boat hitting the shore
inline constexpr std::string_view Motor = "motor";                     // loop: outboard motor
inline constexpr std::string_view Rowing = "rowing";                   // loop: oars
inline constexpr std::string_view UiClick = "ui_click";
inline constexpr std::string_view BitePlop = "bite_plop";              // the float pulled under by a real bite
inline constexpr std::string_view NibbleTick = "nibble_tick";          // a nibble twitching the float
inline constexpr std::string_view LureTap = "lure_tap";                // a fish taking the lure
inline constexpr std::string_view DragRatchet = "drag_ratchet";        // loop: the drag giving line
inline constexpr std::string_view FishOn = "fish_on";                  // a strike hooked a fish
}  // namespace sound

class SoundBank {
public:
    // The clip named `name`, or null (and no sound) for an unknown name.
    AudioClipPtr Get(std::string_view name) const;
    bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    void Add(AudioClipPtr clip);
    const std::map<std::string, AudioClipPtr, std::less<>>& clips() const { return clips_; }

private:
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

// Every name the synthesizer knows, in a fixed order.
const std::vector<std::string_view>& SynthesizedSoundNames();

// One clip by name; null for an unknown name. Each clip depends only on its
// name, the seed and the rate, not on which others were made.
AudioClipPtr SynthesizeSound(std::string_view name, uint64_t seed = 1, int sampleRate = 22050);

// The whole bank.
SoundBank SynthesizeGameSounds(uint64_t seed = 1, int sampleRate = 22050);

}  // namespace rw
