#pragma once
// Happenings one part of the game announces for whoever cares, without
// knowing who that is: a kept fish, a bite, a change of coins. Each kind of
// event is a plain struct the game defines; the bus only carries them.
//
//   world.events().Publish(FishKept{id, kg});            // anywhere, any time
//   sub_ = world().events().Subscribe<FishKept>(*this, [this](const FishKept& e) { ... });
//
// Delivery is at one known point of the frame, as physics reports are:
// after the updates, scheduled steps and routines, before LateUpdate
// (World::Phase::Events). Events go out in the order they were published;
// an event published during delivery goes out in the same pass, after the
// ones already queued. One published outside a frame (a test, a host)
// waits for the next frame's delivery.
//
// A subscription lasts as long as its handle: keep the handle as a member
// of the subscribing component and it ends with it. An owner component
// hears events only while it is active and enabled, as the update calls
// reach it.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rw {

class Component;

class EventBus {
    struct Slot {
        const Component* owner = nullptr;  // null: always hears
        std::function<void(const void*)> fn;
        bool live = true;
    };

public:
    // Ends the subscription when destroyed or reassigned. Safe to outlive the bus.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                End();
                slot_ = std::move(other.slot_);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { End(); }
        void End() {
            if (auto s = slot_.lock()) s->live = false;
            slot_.reset();
        }
        bool active() const {
            auto s = slot_.lock();
            return s && s->live;
        }

    private:
        friend class EventBus;
        explicit Subscription(std::weak_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::weak_ptr<Slot> slot_;
    };

    EventBus() = default;
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    template <class E>
    void Publish(E event) {
        queue_.push_back([this, e = std::move(event)] { Send(std::type_index(typeid(E)), &e); });
    }

    // `owner` (may be null) gates delivery: only while it is active and enabled.
    template <class E>
    [[nodiscard]] Subscription Subscribe(const Component* owner, std::function<void(const E&)> fn) {
        auto slot = std::make_shared<Slot>();
        slot->owner = owner;
        slot->fn = [f = std::move(fn)](const void* e) { f(*static_cast<const E*>(e)); };
        auto& list = slots_[std::type_index(typeid(E))];
        std::erase_if(list, [](const std::shared_ptr<Slot>& s) { return !s->live; });
        list.push_back(slot);
        return Subscription(slot);
    }
    template <class E>
    [[nodiscard]] Subscription Subscribe(const Component& owner, std::function<void(const E&)> fn) {
        return Subscribe<E>(&owner, std::move(fn));
    }

    // Sends everything queued, including what is published meanwhile. The
    // world calls it once a frame.
    void Deliver();
    size_t pending() const { return queue_.size(); }

private:
    static constexpr int kMaxRounds = 64;
    void Send(std::type_index type, const void* event);

    std::vector<std::function<void()>> queue_;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<Slot>>> slots_;
    bool delivering_ = false;
};

}  // namespace rw
