#pragma once
// A mouse and keyboard for the desktop game's tests: screen points (lower-
// left origin, as the game sees them) and keys become SDL events for the
// game's window, as a person's hand would send them.

#include <SDL.h>

#include <cmath>

#include "platform/Math.h"

namespace rw::test {

class SdlMouse {
public:
    // The pointer at `p` this frame, the left button held or not; a press
    // or release is sent when `held` changes.
    void Frame(Vec2 p, bool held) {
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        if (!win) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(win, &w, &h);
        const int x = static_cast<int>(std::lround(p.x)), y = h - static_cast<int>(std::lround(p.y));
        const Uint32 id = SDL_GetWindowID(win);
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = id;
        m.motion.x = x;
        m.motion.y = y;
        m.motion.xrel = x - x_;
        m.motion.yrel = y - y_;
        m.motion.state = held ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&m);
        if (held != held_) {
            SDL_Event b{};
            b.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = held ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
        x_ = x;
        y_ = y;
        held_ = held;
    }
    bool held() const { return held_; }

    // Notches of the wheel, away from the player positive.
    static void Wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        if (SDL_Window* win = SDL_GL_GetCurrentWindow()) e.wheel.windowID = SDL_GetWindowID(win);
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }
    static void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        if (SDL_Window* win = SDL_GL_GetCurrentWindow()) e.key.windowID = SDL_GetWindowID(win);
        SDL_PushEvent(&e);
    }

private:
    int x_ = 0, y_ = 0;
    bool held_ = false;
};

}  // namespace rw::test
