#pragma once
// Frame clock. Game time runs scaled by `timeScale` (0 pauses it); real
// time always runs, so interface fades keep going during a pause.

#include <cstdint>

namespace rw {

struct Time {
    float fixedDeltaTime = 0.02f;   // s, one physics step
    float timeScale = 1.0f;         // 0 pauses game time and fixed steps
    float maximumDeltaTime = 0.25f; // s, longest frame counted; a stall does not fire a burst of steps

    // Read-only for game code; written by the loop.
    float deltaTime = 0.0f;          // s of game time this frame (fixed step inside fixed step)
    float unscaledDeltaTime = 0.0f;  // s of real time this frame
    double time = 0.0;               // s of game time since start
    double unscaledTime = 0.0;       // s of real time since start
    double fixedTime = 0.0;          // s of game time at the current fixed step
    int64_t frameCount = 0;          // frames begun
    bool inFixedStep = false;
};

}  // namespace rw
