/*
 * Post files jobs in a map sorted by due time, and Run, on the worker's thread, takes the
 * earliest, sleeping until it is due or a new job or the stop wakes it. Both share the map and the
 * stop flag under one mutex.
 */
#include "core/ads/background_worker.h"

namespace Kestrova {

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Post(std::function<void()> job, double delaySeconds) {
    if (!job) return;
    const auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.emplace(due, std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void BackgroundWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = jobs_.begin();
        if (first->first > Clock::now()) {
            // A copy: the job may be dropped while this waits.
            const Clock::time_point due = first->first;
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> job = std::move(first->second);
        jobs_.erase(first);
        // Unlocked while the job runs, so that the job may itself call Post.
        lock.unlock();
        job();
        // Destroys the job's captures before locking again, as their destructors may call Post
        // too.
        job = nullptr;
        lock.lock();
    }
}

}  // namespace Kestrova
