#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that
// `co_await`s the waits below; it runs on a component (or the engine's own runner).
//
//   engine::Routine Blink(Light* l) {
//       while (true) { l->Toggle(); co_await engine::WaitForSeconds(0.5f); }
//   }
//   component->StartRoutine(Blink(light));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/async.h"
#include "engine/core/ref.h"

namespace engine {

class Component;
struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    explicit operator bool() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it to its end (its first step at once).
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineTask> task() const { return task_.lock(); }

private:
    std::weak_ptr<RoutineTask> task_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, PhysicsStep, EndOfFrame, Until, Async };

struct RoutineTask {
    uint64_t id = 0;
    Ref<Component> owner;
    bool owned = false;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t wait_frame = 0;
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double value = 0, std::function<bool()> pred = {},
             AsyncOperationPtr op = {});
}

// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

// Scaled seconds; zero or less waits one frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

// Unscaled seconds.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};

// Resumes right after the next physics step; waiters resume in the order they began waiting.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::PhysicsStep); }
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Checked at once, then once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) const {
        auto p = predicate;
        detail::SetWait(h, WaitKind::Until, 0, [p] { return !p(); });
    }
    void await_resume() const noexcept {}
};

// Waits until an asynchronous operation is done.
struct WaitForOperation {
    AsyncOperationPtr operation;
    explicit WaitForOperation(AsyncOperationPtr op) : operation(std::move(op)) {}
    bool await_ready() const { return !operation || operation->isDone(); }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Async, 0, {}, operation); }
    void await_resume() const noexcept {}
};

inline WaitForOperation operator co_await(const AsyncOperationPtr& op) { return WaitForOperation(op); }

// Routines of plain objects run on the engine's own runner.
struct Routines {
    static RoutineHandle Start(Routine routine);
    static void Stop(const RoutineHandle& handle);
};

}  // namespace engine
