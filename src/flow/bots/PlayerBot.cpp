/*
 * Turns gestures into a queue of touches, handed out one per call, and makes bots by their
 * registered name once the policy asked for is checked.
 */
#include "flow/bots/PlayerBot.h"

#include <utility>

namespace rw {

void Finger::Hold(Vec2 p, int frames) {
    for (int i = 0; i < frames; ++i) queue_.push_back({p, true});
}

void Finger::Release(Vec2 p) { queue_.push_back({p, false}); }

void Finger::Click(Vec2 p) {
    Hold(p, 1);
    Release(p);
}

// Starts one step along, so four frames from x 0 to 100 queue 25, 50, 75 and 100; the press lasts
// until something lifts it.
void Finger::Drag(Vec2 from, Vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i)
        queue_.push_back({from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), true});
}

Touch Finger::Next() {
    if (!queue_.empty()) {
        now_ = queue_.front();
        queue_.pop_front();
    }
    // With the queue empty the last touch repeats, held or not.
    return now_;
}

bool BotRegistry::Add(BotEntry entry) {
    if (!entry.make || entry.name.empty() || Find(entry.name)) return false;
    entries_.push_back(std::move(entry));
    return true;
}

const BotEntry* BotRegistry::Find(std::string_view name) const {
    for (const BotEntry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::unique_ptr<PlayerBot> BotRegistry::Make(std::string_view name, BotOptions options) const {
    const BotEntry* e = Find(name);
    if (!e) return nullptr;
    if (!options.policy.empty()) {
        bool known = false;
        for (const std::string& p : e->policies) known = known || p == options.policy;
        // An entry that lists no policies therefore refuses every non-empty one.
        if (!known) return nullptr;
    }
    options.name = e->name;
    return e->make(options);
}

std::string BotRegistry::Names() const {
    std::string s;
    for (const BotEntry& e : entries_) s += (s.empty() ? "" : ", ") + e.name;
    return s;
}

}  // namespace rw
