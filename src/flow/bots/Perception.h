#pragma once
// What a player at the screen has to go on, one frame at a time: the
// interface as drawn, the tackle at the end of the line as drawn, what is
// drawn under a point of the screen, the sounds heard and the buzzes felt.
// Bots decide from this alone. The host fills it after each frame from the
// render data, the audio system, the device and the interface model; the
// bots' own code includes nothing from the game, so a bot cannot read a
// fish's hidden state even by mistake.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace rw {

// One drawn interface element (pictures and texts, in draw order).
struct SeenWidget {
    std::string name;       // the element's object name ("KeepButton")
    Rect rect;              // screen px, origin lower left
    bool pressable = false; // a button or slider that takes a press now
    bool isText = false;
    std::string text;       // a text's words without markup
    std::string sprite;     // a picture's sprite name
    Color color;            // as drawn, fades included
    float fill = 1.0f;      // a filled picture's amount, 0..1
};

// A sound that started this frame, or one still sounding.
struct HeardSound {
    std::string clip;       // the clip's name ("bite_plop")
    std::string from;       // the object it sounds from
    Vec3 position{};        // where it comes from
    float loudness = 0.0f;  // gain at the listener, 0..1
};

// What is drawn at one point of the screen.
struct Sight {
    bool hit = false;       // false: sky, or farther than the eye reaches
    std::string what;       // "water", "land", or the drawn thing's name
    Vec3 point{};           // world, m
    float distance = 0.0f;  // m from the eye
};

struct Perception {
    double time = 0.0;           // s on the game's clock
    double realTime = 0.0;       // s on the player's clock (runs while the game is paused)
    int frame = 0;
    Vec2 screen{1280, 720};      // px
    Vec3 eye{};                  // the view: where it looks from and towards
    Vec3 eyeForward{0, 0, 1};

    std::vector<SeenWidget> widgets;    // drawn this frame, later on top
    std::vector<HeardSound> started;    // sounds that began since the last frame
    std::vector<HeardSound> sounding;   // every sound playing now
    int buzzes = 0;                     // device vibrations felt since the last frame

    // The tackle at the end of the line as drawn: the float (or the lure,
    // or a hooked fish) and its top, in world and on screen.
    bool tackleSeen = false;
    Vec3 tackle{};
    float tackleTop = 0.0f;             // m, highest drawn point of the float
    float floatHeight = 0.0f;           // m, the drawn float from its foot to its tip
    Vec2 tackleOnScreen{};
    // The rod's tip as drawn: a take on a lure nods it.
    bool rodTipSeen = false;
    Vec3 rodTip{};                      // world, m
    Vec2 rodTipOnScreen{};

    // What is drawn at a screen point (null in a view with no world).
    std::function<Sight(Vec2)> look;

    // ---- reading the screen ------------------------------------------------
    // The first drawn element of that name, or null.
    const SeenWidget* Widget(std::string_view name) const;
    bool Shown(std::string_view name) const { return Widget(name) != nullptr; }
    // Shown and pressable.
    bool CanPress(std::string_view name) const;
    Vec2 CentreOf(std::string_view name) const;
    // The words of the first text drawn inside the named element's box
    // (its label), or of the element itself when it is a text.
    std::string TextOf(std::string_view name) const;
    // A number read off a text ("12.34 m" gives 12.34); `fallback` when
    // there is none.
    static float NumberIn(std::string_view text, float fallback);
    bool HeardStart(std::string_view clipPart) const;
    bool Hears(std::string_view clipPart) const;
    Sight Look(Vec2 p) const { return look ? look(p) : Sight{}; }
};

}  // namespace rw
