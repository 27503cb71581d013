#pragma once
// A bot that plays as a person: each frame it is shown the Perception
// (what is drawn and heard) and moves one finger, as a thumb or a mouse
// would. Bots live in this folder, one file each, and include only this
// folder's headers, the engine's value types and the standard library (a
// test checks), so they cannot reach the game's state.
//
// Every bot registers under a name in a BotRegistry; the hosts start a bot
// by that name (reedwater-headless --bot NAME) and feed it:
//   BotRegistry bots;
//   RegisterBuiltInBots(bots);
//   auto bot = bots.Make("outing", {.policy = "careful"});
//   each frame: bot->Step(perception); input.SetPointer(bot->touch()...)

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/bots/Perception.h"
#include "platform/Math.h"

namespace rw {

// Where the finger is this frame, and whether it presses.
struct Touch {
    Vec2 position{640, 360};
    bool held = false;
};

// Gestures as a queue of frames; a queued gesture plays out before the
// bot is asked again.
class Finger {
public:
    void Hold(Vec2 p, int frames);
    void Release(Vec2 p);
    void Click(Vec2 p);
    void Drag(Vec2 from, Vec2 to, int frames);  // held all the way
    // Put the finger somewhere at once (a crank follows the wheel round).
    void Place(Vec2 p, bool held) { now_ = {p, held}; }
    void Lift() { now_.held = false; }
    bool busy() const { return !queue_.empty(); }
    // This frame's touch: the next queued one, else where the finger is.
    Touch Next();
    Touch now() const { return now_; }

private:
    std::deque<Touch> queue_;
    Touch now_;
};

struct BotOptions {
    std::string name;            // the registered name it was made under
    std::string policy;          // empty: the bot's own default
};

class PlayerBot {
public:
    enum class Result { Running, Done, Failed };
    virtual ~PlayerBot() = default;

    // One frame: look, decide, move the finger.
    virtual void Step(const Perception& seen) = 0;
    // Summary lines for the end of the run ("bot kept=2 ...").
    virtual std::vector<std::string> Report() const = 0;
    // The game was started again (the next play day) with this bot still
    // playing: it may plan anew. A bot that plays one sitting ignores it.
    virtual void NewSession() {}

    Touch touch() { return finger.Next(); }
    Result result() const { return result_; }
    const std::string& failure() const { return failure_; }
    // What the bot said since the last call, one line each ("strike").
    std::vector<std::string> TakeSaid() { return std::exchange(said_, {}); }

protected:
    void Say(std::string line) { said_.push_back(std::move(line)); }
    void Finish() { if (result_ == Result::Running) result_ = Result::Done; }
    // Playing again after a finished sitting.
    void Resume() {
        result_ = Result::Running;
        failure_.clear();
    }
    void Fail(std::string why) {
        if (result_ != Result::Running) return;
        result_ = Result::Failed;
        failure_ = why;
        Say("gave up: " + why);
        finger.Lift();
    }
    Finger finger;

private:
    Result result_ = Result::Running;
    std::string failure_;
    std::vector<std::string> said_;
};

struct BotEntry {
    std::string name;
    std::string help;                        // one line for --help
    std::vector<std::string> policies;       // accepted --policy values; empty: none
    std::function<std::unique_ptr<PlayerBot>(const BotOptions&)> make;
    // Items the player owns when this bot's outing starts, as "Category id"
    // ("Boat 0"); the host adds any the profile lacks.
    std::vector<std::string> startItems;
    // The scene the bot plays when the command line names none; empty: the
    // host's default (the first fishery).
    std::string scene;
    int frames = -1;  // frames to run when the command line names none; -1: the scene's own
    // Plays the game proper from its start: the host talks to the game's
    // own server on loopback, as the desktop game does (tournaments,
    // rankings). Other bots stay offline unless a server is named.
    bool online = false;
};

class BotRegistry {
public:
    // False (and nothing changes) when the name is taken or the entry has no maker.
    bool Add(BotEntry entry);
    const BotEntry* Find(std::string_view name) const;
    // Null for an unknown name or policy.
    std::unique_ptr<PlayerBot> Make(std::string_view name, BotOptions options) const;
    const std::vector<BotEntry>& entries() const { return entries_; }
    std::string Names() const;  // "outing, line-break, ..."

private:
    std::vector<BotEntry> entries_;
};

// Every bot of the game: each bot file adds one registration call here.
void RegisterBuiltInBots(BotRegistry& registry);

}  // namespace rw
