#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (depth and
// stencil), and the translation of SDL's mouse, wheel and keys into the
// Input service as a phone player's finger and buttons:
//   mouse left button  -> the pointer (press, drag, release)
//   wheel              -> scroll notches, y up (towards the player cranks the
//                         reel: DesktopControls)
//   keys               -> Input key names ("r" cranks, WASD and arrows push the
//                         joystick: DesktopControls)
//   Escape             -> "escape", the phone's back key
//   F11                -> fullscreen on/off
// Screen points are drawable pixels with the origin at the lower left.

#include <SDL.h>

#include <string>

#include "platform/Math.h"

namespace rw {
class Input;
}

namespace rw::desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // tests: render without showing a window
    std::string title = "Reedwater";
};

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow() { Close(); }
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False with a reason when there is no display or no GL 3.3.
    bool Open(const WindowOptions& options, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Feeds this frame's events to `input`; false once the window was closed.
    bool PumpEvents(Input& input);
    void Swap();
    void ToggleFullscreen();
    // A window of this size, or fullscreen (the size then waits for the way back).
    void SetMode(int width, int height, bool fullscreen);
    bool fullscreen() const { return fullscreen_; }

    int drawableWidth() const;
    int drawableHeight() const;
    SDL_Window* sdl() const { return window_; }

    // The Input name of an SDL key ("a", "up", "escape", "shift"...).
    static std::string KeyName(SDL_Keycode key);

private:
    Vec2 ToScreen(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool mouseHeld_ = false;
    bool ownsVideo_ = false;
};

}  // namespace rw::desktop
