/*
 * Opens an SDL window with an OpenGL 3.3 context and turns SDL events into calls on Input. Open
 * acquires everything and Close gives it back, also when Open fails halfway. PumpEvents drains the
 * event queue, converts mouse points with ToScreen and keys with KeyName, then hands Input the
 * current drawable size. The left button's state is kept between pumps because motion events are
 * passed on with it.
 */
#include "platform/desktop/DesktopWindow.h"

#include <epoxy/gl.h>

#include <cctype>

#include "platform/Input.h"

namespace rw::desktop {

bool DesktopWindow::Open(const WindowOptions& o, std::string* error) {
    // The message, often holding SDL_GetError, is built before the lambda runs, so the clean-up in
    // Close cannot overwrite it.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    // Remembers whether this object started video, so that Close does not shut it down under
    // someone who had it running before.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no display: ") + SDL_GetError());
        ownsVideo_ = true;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why ToScreen scales.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 64),
                               std::max(o.height, 64), flags);
    if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy reports 3.3 as 33. The query needs a current context, as does the swap interval below.
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is needed");
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    fullscreen_ = o.fullscreen;
    return true;
}

// The context goes before its window. Pointers and flag are reset, so a second call, such as the
// destructor's after a failed Open, does nothing.
void DesktopWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsVideo_ = false;
}

int DesktopWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int DesktopWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void DesktopWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void DesktopWindow::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The mode changes first, since the size is applied only if the window ends up windowed.
void DesktopWindow::SetMode(int width, int height, bool fullscreen) {
    if (!window_) return;
    if (fullscreen != fullscreen_) ToggleFullscreen();
    if (!fullscreen_) SDL_SetWindowSize(window_, width, height);
}

// Takes the pixel's centre, scales window units to drawable pixels and flips y. In an 800 x 600
// window with a 1600 x 1200 drawable, (0, 0) becomes (1, 1199).
Vec2 DesktopWindow::ToScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float kx = static_cast<float>(drawableWidth()) / std::max(ww, 1), ky = static_cast<float>(drawableHeight()) / std::max(wh, 1);
    return {(static_cast<float>(x) + 0.5f) * kx, static_cast<float>(drawableHeight()) - (static_cast<float>(y) + 0.5f) * ky};
}

// Presses and releases both go through here, so their names match. Keys without a case get SDL's
// own name in lower case.
std::string DesktopWindow::KeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_AC_BACK: return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "return";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_TAB: return "tab";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return "shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL: return "ctrl";
        case SDLK_LALT:
        case SDLK_RALT: return "alt";
        default: break;
    }
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

bool DesktopWindow::PumpEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Key and button releases may go to another window once focus is lost, so
                    // nothing may stay held here.
                    input.ReleaseAll();
                    mouseHeld_ = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseHeld_ = true;
                    input.SetPointer(ToScreen(e.button.x, e.button.y), true);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseHeld_ = false;
                    input.SetPointer(ToScreen(e.button.x, e.button.y), false);
                }
                break;
            case SDL_MOUSEMOTION: input.SetPointer(ToScreen(e.motion.x, e.motion.y), mouseHeld_); break;
            case SDL_MOUSEWHEEL: {
                float y = static_cast<float>(e.wheel.y), x = static_cast<float>(e.wheel.x);
                // A flipped wheel reports reversed signs; negating them restores the usual
                // direction.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    x = -x;
                    y = -y;
                }
                input.AddScroll({x, y});
                break;
            }
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so Input sees one press per physical press.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                input.PressKey(KeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP: input.ReleaseKey(KeyName(e.key.keysym.sym)); break;
            case SDL_TEXTINPUT: input.AddText(e.text.text); break;
            default: break;
        }
    }
    // Comes after the events, so a resize or F11 handled in this pump already counts.
    input.SetScreenSize(drawableWidth(), drawableHeight());
    // Text input only while a field holds the keyboard: otherwise letter
    // keys stay plain keys (and no input method window opens).
    if (input.textInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        // Reached only when SDL's state differs from the wanted one, so input is started or
        // stopped once per change.
        if (input.textInputWanted()) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    return open;
}

}  // namespace rw::desktop
