/*
 * Counts whole seconds down in a routine on its own component and reports through a tick and an
 * end callback. Setup or Create gives the time and StartTimer launches Countdown. On return from
 * the background, OnApplicationPause shortens the same _totalTime that Countdown reads.
 */
#include "shell/core/timer.h"

#include <algorithm>

namespace Shell {

namespace {
// A function static is built on first use, so SetClock works even during static initialization.
std::function<Kestrova::DateTime()>& Clock() {
    static std::function<Kestrova::DateTime()> now;
    return now;
}
Kestrova::DateTime Now() { return Clock() ? Clock()() : Kestrova::DateTime::Now(); }
}  // namespace

void Timer::SetClock(std::function<Kestrova::DateTime()> now) { Clock() = std::move(now); }

Timer* Timer::Create(int32_t secondsTime, EndCallback endCallback) {
    engine::GameObject* go = engine::GameObject::Create("timer");
    Timer* timer = go->AddComponent<Timer>();
    timer->Setup(secondsTime, std::move(endCallback));
    return timer;
}

void Timer::Setup(int32_t secondsTime, EndCallback endCallback) {
    _totalTime = secondsTime;
    _endCallback = std::move(endCallback);
}

void Timer::StartTimer() {
    _isStarted = true;
    StartRoutine(Countdown());
}

void Timer::StopTimer() {
    _isStarted = false;
    StopAllRoutines();
}

void Timer::ResetTimer() {
    StopTimer();
    if (_isLooping) StartTimer();
}

void Timer::End() {
    if (_endCallback) _endCallback();
}

// Removes the whole game object, along with any other component on it.
void Timer::Destroy() { engine::Destroy(gameObject()); }

engine::Routine Timer::Countdown() {
    while (_totalTime >= 0) {
        co_await engine::WaitForSeconds(1.0f);
        // The tick gets the value after the decrement: starting from 10, the first tick reports 9.
        --_totalTime;
        if (_tickCallback) _tickCallback(_totalTime);
    }
    End();
}

void Timer::OnApplicationPause(bool paused) {
    engine::Log::Info(engine::Format("Timer : OnApplicationPause {0}", paused));
    if (!_isStarted) return;
    if (paused) {
        _pauseDateTime = Now();
        return;
    }
    // Part seconds are dropped: with 30 left, 12.7 s away counts as 12 and leaves 18.
    int64_t elapsed = (Now().unixMilliseconds() - _pauseDateTime.unixMilliseconds()) / 1000;
    int64_t left = std::clamp<int64_t>(int64_t{_totalTime} - elapsed, 0, 9999999);
    _totalTime = static_cast<int32_t>(left);
    engine::Log::Info(engine::Format("Timer : _totalTime {0}", _totalTime));
}

}  // namespace Shell
