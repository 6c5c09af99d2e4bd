/*
 * Runs coroutines as tasks that the scheduler resumes step by step. Start takes over the frame and
 * runs it to its first wait; SetWait records in the task what it waits for, and RunFrame,
 * RunPhysicsStep or RunEndOfFrame later calls Resume. An awaited routine becomes the task's
 * current handle until its final awaiter hands control back. Finish destroys the frames, while the
 * task record stays until Compact drops it.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Later resumes must enter the inner frame, not the parent, so it becomes current. Returning it
// starts it at once, without going back to the scheduler.
std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().task;
    h_.promise().task = task;
    h_.promise().parent = parent;
    if (task) task->current = h_;
    return h_;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    RoutineTask* task = p.task;
    // A stopped task must not go on in its parent, so control returns to Resume, which finishes
    // it. The outermost routine has no parent and ends the same way.
    if (p.parent && task && !task->stopped) {
        task->current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

// Rethrows to read the message. Setting stopped keeps the final awaiter from resuming the parent,
// so an exception in an inner routine ends the whole task.
void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine : stopped by an exception: " + what);
    if (task) task->stopped = true;
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopped;
}

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double value, std::function<bool()> pred,
             AsyncOperationPtr op) {
    RoutineTask* t = h.promise().task;
    if (!t || !Engine::HasCurrent()) return;
    Engine::Current().scheduler().SetWait(t, kind, value, std::move(pred), std::move(op));
}
}  // namespace detail

RoutineHandle Routines::Start(Routine routine) {
    return Engine::Current().scheduler().Start(nullptr, std::move(routine));
}

void Routines::Stop(const RoutineHandle& handle) { Engine::Current().scheduler().Stop(handle); }

// ---- scheduler ----

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    if (!routine) return {};
    auto t = std::make_shared<RoutineTask>();
    t->id = next_id_++;
    t->owned = owner != nullptr;
    t->owner = owner;
    t->current = routine.release();
    t->current.promise().task = t.get();
    tasks_.push_back(t);
    // Counted before Resume, because the routine may finish inside that call and Finish lowers the
    // count again.
    if (owner) ++owner->routine_count_;
    Resume(t.get());
    return RoutineHandle(t);
}

// Clears the wait first and looks at it afterwards: if it is still None, the coroutine came back
// without asking to wait, so it has ended.
void Scheduler::Resume(RoutineTask* t) {
    t->wait = WaitKind::None;
    t->predicate = nullptr;
    t->operation.reset();
    t->running = true;
    ++depth_;
    t->current.resume();
    --depth_;
    t->running = false;
    if (t->stopped || t->wait == WaitKind::None) Finish(t);
}

void Scheduler::Finish(RoutineTask* t) {
    if (t->finished) return;
    t->finished = true;
    t->wait = WaitKind::None;
    t->predicate = nullptr;
    t->operation.reset();
    // Destroying the root frame destroys every nested routine it awaits.
    Routine::Handle root = t->current;
    while (root && root.promise().parent) root = root.promise().parent;
    t->current = {};
    if (root) root.destroy();
    if (t->owned) {
        if (Component* c = t->owner.get()) --c->routine_count_;
    }
}

void Scheduler::Stop(RoutineTask* t) {
    if (t->finished) return;
    t->stopped = true;
    // A frame cannot be destroyed while its code is executing, so a routine that stops itself is
    // only marked, and Resume finishes it once it suspends.
    if (!t->running) Finish(t);
}

void Scheduler::Stop(const RoutineHandle& handle) {
    if (auto t = handle.task()) Stop(t.get());
}

void Scheduler::StopAll(Component* owner) {
    if (!owner || owner->routine_count_ == 0) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->owned && !t->finished && t->owner.get() == owner) Stop(t);
    }
}

void Scheduler::StopEverything() {
    for (size_t i = 0; i < tasks_.size(); ++i) Stop(tasks_[i].get());
    Compact();
}

void Scheduler::SetWait(RoutineTask* t, WaitKind kind, double value, std::function<bool()> pred,
                        AsyncOperationPtr op) {
    auto& clock = Engine::Current().clock();
    // RunFrame skips the task until the frame number exceeds this: a wait begun in frame 10 is
    // first checked in frame 11.
    t->wait_frame = clock.frame;
    switch (kind) {
        case WaitKind::Seconds:
            if (value <= 0) {
                kind = WaitKind::NextFrame;
            } else {
                // At clock.time 12.0 with value 0.5, the routine is due from 12.5.
                t->until = clock.time + value;
            }
            break;
        case WaitKind::RealSeconds:
            t->until = clock.unscaled_time + value;
            break;
        case WaitKind::PhysicsStep:
            physics_queue_.push_back(t);
            break;
        case WaitKind::EndOfFrame:
            end_of_frame_queue_.push_back(t);
            break;
        default:
            break;
    }
    t->wait = kind;
    t->predicate = std::move(pred);
    t->operation = std::move(op);
}

void Scheduler::RunPhysicsStep() {
    std::vector<RoutineTask*> queue;
    // The swap empties the member queue, so a routine that waits for physics again runs on the
    // next step, not in this loop.
    queue.swap(physics_queue_);
    for (RoutineTask* t : queue) {
        if (!t->finished && !t->stopped && !t->running && t->wait == WaitKind::PhysicsStep) Resume(t);
    }
}

void Scheduler::RunEndOfFrame() {
    std::vector<RoutineTask*> queue;
    queue.swap(end_of_frame_queue_);
    for (RoutineTask* t : queue) {
        if (!t->finished && !t->stopped && !t->running && t->wait == WaitKind::EndOfFrame) Resume(t);
    }
}

void Scheduler::RunFrame() {
    auto& clock = Engine::Current().clock();
    // Resumed routines may start others, which append to tasks_. The index stays valid, and a
    // newcomer's wait_frame keeps it from being checked in the same pass.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->finished || t->running) continue;
        if (t->owned && !t->owner) {
            Stop(t);
            continue;
        }
        if (t->wait_frame >= clock.frame) continue;
        bool ready = false;
        switch (t->wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = clock.time >= t->until;
                break;
            case WaitKind::RealSeconds:
                ready = clock.unscaled_time >= t->until;
                break;
            case WaitKind::Until:
                ready = !t->predicate || t->predicate();
                break;
            case WaitKind::Async:
                ready = !t->operation || t->operation->isDone();
                break;
            default:
                break;
        }
        if (ready) Resume(t);
    }
}

void Scheduler::Compact() {
    // With a routine still on the stack, its task record is in use and must stay. The queues hold
    // plain pointers, so they are pruned before tasks_ releases the records.
    if (depth_ > 0) return;
    auto dead = [](RoutineTask* t) { return t->finished; };
    std::erase_if(physics_queue_, dead);
    std::erase_if(end_of_frame_queue_, dead);
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& t : tasks_)
        if (!t->finished) ++n;
    return n;
}

}  // namespace engine
