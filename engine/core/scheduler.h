#pragma once
// Runs the routines of every component and of the engine's own runner.

#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Scheduler {
public:
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Component* owner);
    void StopEverything();

    void SetWait(RoutineTask* t, WaitKind kind, double value, std::function<bool()> pred,
                 AsyncOperationPtr op);
    // Phases of the frame loop.
    void RunPhysicsStep();
    void RunFrame();
    void RunEndOfFrame();
    void Compact();
    size_t Count() const;

private:
    void Resume(RoutineTask* t);
    void Finish(RoutineTask* t);
    void Stop(RoutineTask* t);

    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    std::vector<RoutineTask*> physics_queue_;
    std::vector<RoutineTask*> end_of_frame_queue_;
    uint64_t next_id_ = 1;
    int depth_ = 0;
};

}  // namespace engine
