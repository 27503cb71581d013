#pragma once
// Scripted input for the headless host: a JSON list of timed events that
// stand in for a player's finger and keys.
//
//   [
//     {"t": 0.5, "type": "touch_down", "x": 640, "y": 200},
//     {"t": 0.6, "type": "touch_move", "x": 700, "y": 220},
//     {"t": 0.7, "type": "touch_up",   "x": 700, "y": 220},
//     {"t": 1.0, "type": "drag", "x": 100, "y": 100, "to_x": 300, "to_y": 100, "duration": 0.5},
//     {"t": 2.0, "type": "key_down", "key": "w"},
//     {"t": 3.0, "type": "key_up",   "key": "w"},
//     {"t": 3.5, "type": "key",      "key": "escape"},
//     {"frame": 240, "type": "click", "object": "ButtonCast"},
//     {"t": 5.0, "type": "scroll", "dy": 1},
//     {"t": 5.5, "type": "text", "text": "Ania"}
//   ]
//
// Or an object {"screen": [1280, 720], "events": [...]}. Times are seconds
// of host time ("t") or frame numbers ("frame", 0 is the first frame); an
// event is fed to the input just before the first frame that starts at or
// after its time. Positions are screen pixels, origin at the lower left.
// "key" presses and releases a key (released one frame later); "click"
// taps the centre of the named interface object; "drag" presses at (x, y),
// moves a step each frame and releases at (to_x, to_y) after `duration`;
// "text" types its text (UTF-8, up to 256 bytes) into the field that has
// the keyboard, as the desktop's text input would.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace rw {

class Input;
class World;
class DevLog;

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, Drag, KeyDown, KeyUp, KeyPress, Click, Scroll, Text };
    Kind kind = Kind::TouchDown;
    double time = 0.0;    // s of host time; used when frame < 0
    int frame = -1;       // frame number, when given instead of a time
    Vec2 position{};      // px
    Vec2 to{};            // px, drags
    float duration = 0.0f;// s, drags
    std::string key;      // key events
    std::string object;   // clicks: the object's name
    std::string text;     // text events: what is typed
    Vec2 scroll{};        // notches, scroll events
};

struct InputScript {
    int screenWidth = 0;   // 0: the input's default
    int screenHeight = 0;
    std::vector<InputEvent> events;  // in the order given; played by time, ties in order
};

// Reads a script. On bad input returns false and sets `error` to one line
// naming the event and the field, e.g.
//   input script: event 3 ("touch_down"): "x" must be a number
bool ParseInputScript(std::string_view json, InputScript& out, std::string& error);
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);

// Plays a script into an Input, frame by frame.
class InputScriptPlayer {
public:
    InputScriptPlayer() = default;
    explicit InputScriptPlayer(InputScript script);

    // Feeds everything due before frame `frame`, which starts at host time
    // `frame * dt`. Call after Input::BeginFrame and before World::Frame.
    // Lines describing what was fed go to `log` when given.
    void Apply(int frame, float dt, Input& input, World& world, DevLog* log);
    bool finished() const;

private:
    struct ActiveDrag {
        Vec2 from, to;
        int startFrame, endFrame;
    };
    bool Due(const InputEvent& e, int frame, float dt) const;

    InputScript script_;
    size_t next_ = 0;
    std::vector<size_t> order_;           // events sorted by due frame (stable)
    std::vector<ActiveDrag> drags_;
    std::vector<std::string> releaseNext_;// keys pressed by "key" events
};

}  // namespace rw
