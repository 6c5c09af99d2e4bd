#pragma once
// Runs jobs on a thread of its own, each once its delay has passed, in due order (jobs due at the
// same moment in posting order). The thread starts with the first job. Destruction drops the jobs
// not yet started and waits for the one that runs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Kestrova {

class BackgroundWorker {
  public:
    BackgroundWorker() = default;
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Any thread; a delay of 0 or less runs the job as soon as the thread is free.
    void Post(std::function<void()> job, double delaySeconds = 0);

  private:
    using Clock = std::chrono::steady_clock;
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Kestrova
