#pragma once
// Touch, mouse and keys as the game reads them. There is one pointer: a
// finger on a phone, the mouse on desktop. Positions are screen pixels with
// the origin at the lower-left corner.
//
// Hosts feed it once a frame, before `World::Frame`:
//   input.BeginFrame();                 // forget last frame's edges
//   input.SetPointer({x, y}, held);     // any number of times
//   input.PressKey("w"); input.ReleaseKey("escape");
//   input.AddScroll({0, 1});
// A press and a release inside one frame (a quick tap) are both kept, in
// order, so the interface still sees the click.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace rw {

class Input {
public:
    // One change of the held state within a frame, in the order it happened.
    struct PointerEdge {
        bool down = false;  // true: pressed, false: released
        Vec2 position{};    // where it happened
    };

    // ---- host side --------------------------------------------------------
    void BeginFrame();
    void SetPointer(Vec2 position, bool held);
    // Key names are lower case: "a".."z", "0".."9", "up", "down", "left",
    // "right", "space", "escape", "return", "backspace", "tab", "shift",
    // "ctrl", "alt", "f1".."f12". Other names are accepted as given
    // (lower-cased), so a host may add its own.
    void PressKey(std::string_view name);
    void ReleaseKey(std::string_view name);
    void AddScroll(Vec2 delta);
    // Text the player typed this frame (UTF-8, as the keyboard or an input
    // method composed it); kept until the next BeginFrame.
    void AddText(std::string_view utf8);
    void SetScreenSize(int width, int height);
    // Drops every held key and the pointer (window lost focus).
    void ReleaseAll();

    // ---- game side --------------------------------------------------------
    Vec2 pointerPosition() const { return position_; }
    bool pointerHeld() const { return held_; }
    bool pointerBegan() const { return began_; }  // pressed during this frame
    bool pointerEnded() const { return ended_; }  // released during this frame
    Vec2 pointerDelta() const { return position_ - frameStartPosition_; }
    // Where the press that is (or was last) held began.
    Vec2 pointerPressPosition() const { return pressPosition_; }
    int touchCount() const { return held_ ? 1 : 0; }
    const std::vector<PointerEdge>& pointerEdges() const { return edges_; }

    bool GetKey(std::string_view name) const;      // held
    bool GetKeyDown(std::string_view name) const;  // went down this frame
    bool GetKeyUp(std::string_view name) const;    // went up this frame
    // The phone's back key; the host maps Escape to it.
    bool BackKeyDown() const { return GetKeyDown("escape"); }
    bool BackKeyUp() const { return GetKeyUp("escape"); }

    Vec2 scrollDelta() const { return scroll_; }  // wheel notches this frame, y up
    const std::string& typedText() const { return typed_; }  // this frame's typed text
    // A text field holds the keyboard: the host turns its text input on
    // (an on-screen keyboard on a phone) while this is set.
    void SetTextInputWanted(bool on) { textWanted_ = on; }
    bool textInputWanted() const { return textWanted_; }

    int screenWidth() const { return width_; }   // px
    int screenHeight() const { return height_; } // px
    Vec2 screenSize() const { return {float(width_), float(height_)}; }

private:
    static std::string Normal(std::string_view name);

    Vec2 position_{};
    Vec2 frameStartPosition_{};
    Vec2 pressPosition_{};
    bool held_ = false;
    bool began_ = false;
    bool ended_ = false;
    std::vector<PointerEdge> edges_;
    std::set<std::string, std::less<>> keys_, down_, up_;
    Vec2 scroll_{};
    std::string typed_;
    bool textWanted_ = false;
    int width_ = 1280;
    int height_ = 720;
};

}  // namespace rw
