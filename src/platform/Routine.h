#pragma once
// Waiting steps as C++20 coroutines.
//
//   Routine Fade(...) {
//       co_await WaitSeconds{0.5f};    // game time; frozen while paused
//       co_await NextFrame{};
//       co_await WaitUntil{[&] { return request->Done(); }};
//       co_await OtherRoutine();       // runs it to the end, then goes on
//   }
//   component.StartRoutine(Fade(...));
//
// A routine belongs to the component that started it and is destroyed with
// it (or when the component's object is hidden). Only the outermost routine
// is held by the scheduler; a nested one lives in its parent's frame, and
// whichever leaf is waiting records its wait in the outermost promise, so
// destroying the outermost frame tears down the whole chain safely.

#include <coroutine>
#include <functional>
#include <utility>

namespace rw {

struct Time;

struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Predicate };
    Kind kind = Kind::None;
    double until = 0.0;          // game or real time at which the wait ends
    long long frame = 0;         // frame after which a NextFrame wait ends
    std::function<bool()> pred;  // Predicate waits
};

class Routine {
public:
    struct promise_type {
        promise_type* root = this;
        const Time* clock = nullptr;              // the world's clock, set on the root when started
        std::coroutine_handle<> continuation;     // parent waiting on this one
        std::coroutine_handle<> waiting;          // leaf suspended on `wait` (root only)
        RoutineWait wait;                         // root only
        bool finished = false;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                h.promise().finished = true;
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.promise().finished; }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return Done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& child = h_.promise();
        child.root = parent.promise().root;
        child.continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (h_) { h_.destroy(); h_ = {}; }
    }
    Handle h_;
};

// Base for awaitables that park the routine until a condition holds.
struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
protected:
    static void Park(std::coroutine_handle<Routine::promise_type> h, RoutineWait w) {
        auto* root = h.promise().root;
        root->waiting = h;
        root->wait = std::move(w);
    }
    static double Now(std::coroutine_handle<Routine::promise_type> h, bool real);
    static long long Frame(std::coroutine_handle<Routine::promise_type> h);
};

struct WaitSeconds : WaitAwaiterBase {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Park(h, {RoutineWait::Kind::GameSeconds, Now(h, false) + seconds, 0, {}});
    }
};

// Real time: goes on while the game is paused.
struct WaitRealSeconds : WaitAwaiterBase {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Park(h, {RoutineWait::Kind::RealSeconds, Now(h, true) + seconds, 0, {}});
    }
};

struct NextFrame : WaitAwaiterBase {
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Park(h, {RoutineWait::Kind::NextFrame, 0.0, Frame(h), {}});
    }
};

struct WaitUntil : WaitAwaiterBase {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Park(h, {RoutineWait::Kind::Predicate, 0.0, 0, std::move(pred)});
    }
};

}  // namespace rw
