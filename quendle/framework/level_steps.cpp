/*
 * Reports a won level to the scene controller and runs the looping arrow tutorials. StartRun hands
 * the virtual StartTutorialCor to the Coroutiner, and a run that reaches its end calls StartRun
 * again, so the loop is a chain of routines whose handles gather in _tutorialCor. TutorialCanvas
 * supplies its own routine and inherits this chain. The arrow can vanish during a wait, so the
 * routines fetch it from _arrow again afterwards.
 */
#include "quendle/framework/level_steps.h"

#include "engine/tween/tween.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/singletons.h"

namespace GameScripts {

void LevelCompleteBase::CompleteLevel(GameSceneController* gameSceneController) {
    engine::Log::Info("CompleteLevel");
    if (gameSceneController)
        gameSceneController->FireGameCompletedEvent(true);
    else
        engine::Log::Error("[Quendle] LevelCompleteBase : No GameSceneController; the shell will not hear the win");
}

TutorialBase::TutorialBase(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay)
    : _arrow(arrow), _waypoints(std::move(waypoints)), _delay(delay) {
    // The parameter has been moved from by now, so the first point is read from the member.
    if (arrow && !_waypoints.empty()) arrow->transform()->SetPosition(_waypoints.front());
}

bool TutorialBase::StartRun() {
    Coroutiner* runner = Coroutiner::Instance();
    if (!runner) {
        engine::Log::Error("[Quendle] TutorialBase : No Coroutiner; the tutorial cannot run");
        return false;
    }
    _tutorialCor.push_back(runner->StartCor(StartTutorialCor(), engine::Ref<engine::Object>(_arrow.get())));
    return true;
}

void TutorialBase::StartTutorial() {
    StartRun();
    SwitchBtns(false);
}

// Stops the routines and the arrow's tweens but, unlike EndTutorial, leaves _isStopped alone and
// raises no event, so a later StartTutorial loops as before.
void TutorialBase::StopRuns() {
    if (Coroutiner* runner = Coroutiner::Instance()) runner->StopCoroutines(_tutorialCor);
    if (engine::GameObject* arrow = _arrow.get()) engine::Tween::Kill(arrow->transform());
}

void TutorialBase::EndTutorial() {
    _isStopped = true;
    StopRuns();
    if (engine::GameObject* arrow = _arrow.get()) arrow->SetActive(false);
    SwitchBtns(true);
    // Repeated calls still stop runs and hide the arrow, but the event passes once. _ended is set
    // before Invoke so that a handler calling EndTutorial again does not raise it twice.
    if (_ended) return;
    _ended = true;
    _didEnd.Invoke(true);
}

engine::Routine TutorialBase::StartTutorialCor() {
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    for (size_t i = 1; i < n; ++i) {
        // The wait grows with the index: with three points and a delay of 1, the moves start at 1
        // s and 3 s, and the return to the first point at 4 s.
        co_await engine::WaitForSeconds(_delay * static_cast<float>(i));
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i], _delay);
        if (!_isStopped && i == n - 1) {
            co_await engine::WaitForSeconds(_delay);
            if (!(arrow = _arrow.get())) co_return;
            engine::Tween::Move(arrow->transform(), _waypoints[0], _delay * 0.5f);
            co_await engine::WaitForSeconds(_delay);
            if (!_isStopped) StartRun();
            co_return;
        }
    }
}

}  // namespace GameScripts

namespace GameScripts {

TutorialCanvas::TutorialCanvas(std::vector<engine::Ref<engine::GameObject>> tutTexts, engine::GameObject* arrow,
                               std::vector<engine::Vector3> waypoints, float delay)
    : TutorialBase(arrow, std::move(waypoints), delay), _tutTexts(std::move(tutTexts)) {
    for (const auto& text : _tutTexts)
        if (engine::GameObject* go = text.get()) go->transform()->SetLocalScale(engine::Vector3::Zero());
}

// A num that matches no index, such as -1, shrinks every text.
void TutorialCanvas::ShowTutText(int num) {
    for (size_t i = 0; i < _tutTexts.size(); ++i)
        if (engine::GameObject* go = _tutTexts[i].get())
            engine::Tween::Scale(go->transform(),
                                 static_cast<int>(i) == num ? engine::Vector3::One() : engine::Vector3::Zero(), 0.3f);
}

void TutorialCanvas::EndTutorial() {
    TutorialBase::EndTutorial();
    for (const auto& text : _tutTexts)
        if (engine::GameObject* go = text.get()) go->SetActive(false);
}

// The wait equals the shrink time, so a caller awaiting this continues when the press is complete
// and can then grow the arrow back.
engine::Routine TutorialCanvas::Press() {
    if (engine::GameObject* arrow = _arrow.get()) engine::Tween::Scale(arrow->transform(), _arrowScale, _delay / 3);
    co_await engine::WaitForSeconds(_delay / 3);
}

engine::Routine TutorialCanvas::StartTutorialCor() {
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Zero for the first point, where the arrow already stands; afterwards at least _delay,
        // the time the previous move takes.
        co_await engine::WaitForSeconds(_delay * static_cast<float>(i));
        if (!_arrow) co_return;
        co_await Press();
        ShowTutText(static_cast<int>(i));
        if (engine::GameObject* arrow = _arrow.get())
            engine::Tween::Scale(arrow->transform(), engine::Vector3::One(), _delay / 3);
        co_await engine::WaitForSeconds(_delay);
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i + 1], _delay);
    }
    if (_isStopped) co_return;
    co_await engine::WaitForSeconds(_delay);
    if (!_arrow) co_return;
    co_await Press();
    ShowTutText(static_cast<int>(n - 1));
    if (engine::GameObject* arrow = _arrow.get()) engine::Tween::Scale(arrow->transform(), engine::Vector3::One(), _delay / 3);
    co_await engine::WaitForSeconds(_delay);
    if (engine::GameObject* arrow = _arrow.get()) engine::Tween::Move(arrow->transform(), _waypoints[0], _delay / 3);
    co_await engine::WaitForSeconds(_delay);
    if (!_isStopped) StartRun();
}

}  // namespace GameScripts
