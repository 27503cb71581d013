/*
 * Turns a pulse request into a controller rumble or, failing that, a shake of the device, once a
 * time gate has let it through. The controller is checked again on each accepted pulse, so
 * unplugging and replugging need no event handling here.
 */
#include "platform/desktop/Rumble.h"

#include <SDL.h>

#include "platform/Device.h"

namespace rw::desktop {

Rumble::Rumble(Device& device) : device_(device) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) ownsSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Rumble::~Rumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Rumble::FindController() {
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return;
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (controller_ = SDL_GameControllerOpen(i))) return;
}

bool Rumble::Pulse(uint64_t nowMs) {
    // Refused requests do not extend the gap: after a pulse at 1000, 1249 is dropped and 1250
    // passes.
    if (pulsed_ && nowMs - lastPulse_ < kMinGapMs) return false;
    pulsed_ = true;
    lastPulse_ = nowMs;
    FindController();
    if (controller_ && SDL_GameControllerRumble(controller_, 0x6000, 0xC000, static_cast<Uint32>(kPulseMs)) == 0) {
        ++rumbles_;
        return true;
    }
    // No controller, or one that cannot rumble: the view shakes instead.
    device_.Shake();
    return true;
}

}  // namespace rw::desktop
