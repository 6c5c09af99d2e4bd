#pragma once
// A countdown of whole seconds that makes up for time spent in the background.

#include <cstdint>
#include <functional>

#include "core/utils/date_time.h"
#include "engine/core/engine.h"

namespace Shell {

class Timer : public engine::Component {
public:
    using TickCallback = std::function<void(int32_t)>;
    using EndCallback = std::function<void()>;

    // A new object named "timer" carrying a timer set up but not started.
    static Timer* Create(int32_t secondsTime, EndCallback endCallback);

    void Setup(int32_t secondsTime, EndCallback endCallback);
    void SetTickCallback(TickCallback tickCallback) { _tickCallback = std::move(tickCallback); }
    void SetLoop(bool isLooping) { _isLooping = isLooping; }

    void StartTimer();
    // Stops the countdown; the seconds left stay.
    void StopTimer();
    // Stops, then restarts from the seconds left when looping.
    void ResetTimer();
    void End();
    void Destroy();

    int32_t TotalTime() const { return _totalTime; }
    bool IsStarted() const { return _isStarted; }

    void OnApplicationPause(bool paused) override;

    // The local clock read for background compensation; empty restores the real one.
    static void SetClock(std::function<Kestrova::DateTime()> now);

private:
    engine::Routine Countdown();

    TickCallback _tickCallback;
    EndCallback _endCallback;
    int32_t _totalTime = 0;
    bool _isLooping = false;
    bool _isStarted = false;
    Kestrova::DateTime _pauseDateTime;
};

}  // namespace Shell
