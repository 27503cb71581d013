#pragma once
// The host's side of a bot: after every frame it builds the Perception a
// player would have from what the frame drew and sounded (the interface's
// draw list, the drawn tackle at the end of the line, the audio mix, the
// device's buzzes, a look into the drawn scene through the main camera),
// hands it to the bot, and puts the bot's finger on the input. The bot's
// words go to the developer log as "bot: ...".

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "flow/bots/Perception.h"
#include "flow/bots/PlayerBot.h"

namespace rw {

class World;
class Input;
class GameObject;

class PerceptionBuilder {
public:
    // What the player has after the frame that just ran in `world`.
    Perception Build(World& world);

private:
    std::set<uint64_t> heard_;  // voices already playing at the last look
    int buzzes_ = -1;
    int frame_ = 0;
};

class BotDriver {
public:
    // Shared: a bot that plays on across several starts of the game.
    explicit BotDriver(std::shared_ptr<PlayerBot> bot) : bot_(std::move(bot)) {}

    // Once a frame, after the host's Input.BeginFrame and before World::Frame.
    void Step(World& world, Input& input);
    PlayerBot& bot() { return *bot_; }

private:
    std::shared_ptr<PlayerBot> bot_;
    PerceptionBuilder eyes_;
};

}  // namespace rw
