#pragma once
// An operation that finishes later (scene loads, asset loads), with progress and a completion callback.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Called once when the operation finishes; at once when it already has.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // For the code that drives the operation.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
