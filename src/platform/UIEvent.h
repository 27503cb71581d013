#pragma once
// A list of callbacks an interface widget raises (a button's click, a
// slider's new value). Listeners may add or remove listeners while it is
// being raised; the change applies from the next raise.

#include <functional>
#include <utility>
#include <vector>

namespace rw {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [id](auto& l) { return l.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace rw
