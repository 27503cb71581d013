#pragma once
// The device's buzz on the desktop: a short rumble of the first game
// controller when one is connected (found again whenever one is plugged
// in), otherwise a shake of the view (Device::Shake). Either way at most a
// few pulses a second, however often the game asks, so a line held at full
// tension pulses instead of droning.

#include <cstdint>

struct _SDL_GameController;

namespace rw {
class Device;
}

namespace rw::desktop {

class Rumble {
public:
    explicit Rumble(Device& device);
    ~Rumble();
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    static constexpr uint64_t kPulseMs = 120;        // one rumble's length
    static constexpr uint64_t kMinGapMs = 250;       // at most four pulses a second

    // One request from the game at `nowMs` (SDL ticks); true when it made a
    // pulse (a rumble or a shake), false when it fell inside the gap.
    bool Pulse(uint64_t nowMs);
    bool hasController() const { return controller_ != nullptr; }
    int rumbles() const { return rumbles_; }

private:
    void FindController();

    Device& device_;
    _SDL_GameController* controller_ = nullptr;
    bool ownsSubsystem_ = false;
    uint64_t lastPulse_ = 0;
    bool pulsed_ = false;
    int rumbles_ = 0;
};

}  // namespace rw::desktop
