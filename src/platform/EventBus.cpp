#include "platform/EventBus.h"

#include "platform/Component.h"

namespace rw {

void EventBus::Deliver() {
    if (delivering_) return;  // a subscriber's Deliver call: the pass under way sends it
    delivering_ = true;
    // Handlers may publish: each round takes what is queued so far. Events
    // that keep publishing each other stop after kMaxRounds; the rest waits
    // for the next frame.
    for (int round_no = 0; !queue_.empty() && round_no < kMaxRounds; ++round_no) {
        std::vector<std::function<void()>> round;
        round.swap(queue_);
        for (auto& send : round) send();
    }
    delivering_ = false;
}

void EventBus::Send(std::type_index type, const void* event) {
    auto it = slots_.find(type);
    if (it == slots_.end()) return;
    // A handler may subscribe or end subscriptions: go over a copy, and ask
    // each slot again whether it still listens.
    const std::vector<std::shared_ptr<Slot>> slots = it->second;
    for (const auto& s : slots) {
        if (!s->live || (s->owner && !s->owner->isActiveAndEnabled())) continue;
        s->fn(event);
    }
}

}  // namespace rw
