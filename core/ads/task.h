#pragma once
// The outcome of work that may finish on another thread: a value, a cancellation or a fault.
// Copies share one outcome; the first completion wins and later ones are ignored.
//
//   Task<bool> task = AdsManager::Instance().InitializeAdNetworksAsync(provider, 3000);
//   co_await task;                          // in a routine: checked at once, then once a frame
//   if (task.IsCompletedSuccessfully() && task.Result()) ...
//   task.ContinueOnMainThread([](const Task<bool>& done) { ... });

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace Kestrova {

enum class TaskStatus { Running, RanToCompletion, Canceled, Faulted };

// The value of a task that only tells that it has finished.
struct NoResult {};

template <class T = NoResult>
class Task {
  public:
    Task() : state_(std::make_shared<State>()) {}

    static Task FromResult(T value) {
        Task task;
        task.TrySetResult(std::move(value));
        return task;
    }

    TaskStatus Status() const { return state_->status.load(); }
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }

    // T{} unless the task ran to completion.
    T Result() const {
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }
    // Why the task faulted; empty otherwise.
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // False when the task had already completed.
    bool TrySetResult(T value = T{}) {
        return Complete(TaskStatus::RanToCompletion,
                        [&](State& s) { s.result = std::move(value); });
    }
    bool TrySetCanceled() {
        return Complete(TaskStatus::Canceled, [](State&) {});
    }
    bool TrySetFaulted(std::string error) {
        return Complete(TaskStatus::Faulted, [&](State& s) { s.error = std::move(error); });
    }

    // Runs `fn` on the thread that completes the task, or at once when it has completed.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status.load() == TaskStatus::Running) {
                state_->continuations.push_back(std::move(fn));
                return;
            }
        }
        fn(*this);
    }

    // Posts `fn` to the main-thread queue once the task has completed.
    void ContinueOnMainThread(std::function<void(const Task&)> fn) const {
        ContinueWith([fn = std::move(fn)](const Task& done) {
            engine::MainThreadQueue::Enqueue([fn, done] { fn(done); });
        });
    }

    // Lets a routine wait for the task.
    engine::WaitUntil operator co_await() const {
        return engine::WaitUntil(
            [state = state_] { return state->status.load() != TaskStatus::Running; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::atomic<TaskStatus> status{TaskStatus::Running};
        T result{};
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    template <class Set>
    bool Complete(TaskStatus status, Set set) {
        std::vector<std::function<void(const Task&)>> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status.load() != TaskStatus::Running) return false;
            set(*state_);
            state_->status.store(status);
            continuations.swap(state_->continuations);
        }
        for (auto& fn : continuations) fn(*this);
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace Kestrova
