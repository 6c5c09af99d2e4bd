/*
 * Plays a looping cursor demonstration until it is stopped. The controller fills the parameters,
 * spawns a hidden cursor and runs its own Play, which creates the animation for the game type and
 * waits on it. A kind's Play awaits Begin once, then repeats TapAt and Glide; these start a tap or
 * move routine on the controller and poll a flag shared with that routine. Stopping clears the
 * playing flags of controller and animation, ends the controller's routines and reports to the
 * finish callback.
 */
#include "shell/ui/logic_game_tutorial.h"

#include "engine/input/input.h"
#include "engine/tween/tween.h"

namespace Shell {

using namespace engine;

namespace {

// The flag is held through a shared pointer, so the routine can still write it after the
// TapAnimation object is gone. With the defaults the cursor shrinks to 0.8 of its size in 0.25 s,
// grows back in 0.25 s and rests 0.3 s, 0.8 s in all.
Routine TapRoutine(TapAnimation::Parameters p, std::shared_ptr<bool> isPlaying) {
    *isPlaying = true;
    if (p.go) {
        p.go->transform()->SetPosition({p.position.x, p.position.y, 0});
        Tween::Scale(p.go->transform(), p.defaultScaleSize * p.scaleSize, p.duration / 2);
    }
    co_await WaitForSeconds(p.duration / 2);
    if (p.go) Tween::Scale(p.go->transform(), p.defaultScaleSize, p.duration / 2);
    co_await WaitForSeconds(p.duration / 2);
    co_await WaitForSeconds(p.endDelay);
    *isPlaying = false;
}

Routine MoveRoutine(MoveAnimation::Parameters p, std::shared_ptr<bool> isPlaying) {
    using MoveType = MoveAnimation::MoveType;
    *isPlaying = true;
    const size_t n = p.positions.size();
    // Fewer than two points leave nothing to glide between, so the flag drops at once and a waiter
    // goes on at its first check.
    if (n < 2) {
        *isPlaying = false;
        co_return;
    }
    // Each pass jumps to the first point and then tweens leg by leg. With three points, Single and
    // LoopFromBegin go 0 to 1 and 1 to 2, while LoopCircle adds 2 to 0. Only Single leaves the
    // loop; the other two never clear the flag themselves, so a wait on them does not end by
    // itself.
    while (true) {
        if (p.go) p.go->transform()->SetPosition({p.positions[0].x, p.positions[0].y, 0});
        for (size_t i = 0; i < n; ++i) {
            const size_t next = (i + 1) % n;
            if (next == 0 && p.moveType != MoveType::LoopCircle) break;
            if (p.go)
                Tween::Move(p.go->transform(), {p.positions[next].x, p.positions[next].y, 0},
                            p.durationBetween2Points);
            co_await WaitForSeconds(p.durationBetween2Points);
        }
        if (p.moveType == MoveType::Single) break;
    }
    *isPlaying = false;
}

// As a routine waits on an animation: resumed from the next frame on until it stops playing.
Routine WaitWhilePlaying(std::function<bool()> playing) {
    // Suspending before the first check makes a wait cost at least one frame. The endless cycles
    // below rely on it: they still yield when a tap or glide could not start.
    do {
        co_await NextFrame{};
    } while (playing());
}

// Starts a routine on the record's runner; nothing without one.
void StartOn(const Ref<Component>& runner, Routine routine) {
    if (runner) runner->StartRoutine(std::move(routine));
}

}  // namespace

TapAnimation::TapAnimation(const Parameters& parameters) {
    StartOn(parameters.parentForStartCoroutine, TapRoutine(parameters, _isPlaying));
}

Routine TapAnimation::Wait() const {
    // The lambda copies the shared flag instead of capturing this, so the wait does not depend on
    // the animation object's lifetime.
    return WaitWhilePlaying([playing = _isPlaying] { return *playing; });
}

MoveAnimation::MoveAnimation(const Parameters& parameters) {
    StartOn(parameters.parentForStartCoroutine, MoveRoutine(parameters, _isPlaying));
}

Routine MoveAnimation::Wait() const {
    return WaitWhilePlaying([playing = _isPlaying] { return *playing; });
}

const std::shared_ptr<TutorialAnimation> TutorialAnimation::NullObject(new TutorialAnimation());

Routine TutorialAnimation::Wait() const {
    // This one captures this, so the animation must outlive the wait; the controller keeps it in
    // _tutorialAnimation.
    return WaitWhilePlaying([this] { return _isPlaying; });
}

std::shared_ptr<TutorialAnimation> TutorialAnimation::Create(const Parameters& parameters) {
    std::shared_ptr<TutorialAnimation> animation;
    switch (parameters.logicGameType) {
        case LogicGameType::Puzzle:
            animation = std::make_shared<PuzzleTutorialAnimation>(parameters);
            break;
        case LogicGameType::Memory:
            animation = std::make_shared<MemoryTutorialAnimation>(parameters);
            break;
        case LogicGameType::Pipes:
            animation = std::make_shared<PipesTutorialAnimation>(parameters);
            break;
        case LogicGameType::Lasers:
            animation = std::make_shared<LaserTutorialAnimation>(parameters);
            break;
        case LogicGameType::Ropes:
            animation = std::make_shared<RopesTutorialAnimation>(parameters);
            break;
        default:
            // No routine is started for the shared NullObject, so its flag stays false and the
            // controller's wait ends at the first check.
            return NullObject;
    }
    // Play is started here and not in the constructor, where a virtual call would not reach the
    // derived class's cycle.
    StartOn(parameters.parentForStartCoroutine, animation->Play());
    return animation;
}

Routine TutorialAnimation::Play() { co_await NextFrame{}; }

Routine TutorialAnimation::Begin(float delayBeforeStart, std::vector<Vector2> path) {
    auto& positions = _parameters.moveAnimationParameters.positions;
    // The points go behind those already in this animation's own copy of the parameters, so a
    // preset path would be travelled first.
    positions.insert(positions.end(), path.begin(), path.end());
    // Raised before the delay: the controller's wait checks this flag from the next frame on and
    // would finish the tutorial during the delay if it were still false.
    _isPlaying = true;
    co_await WaitForSeconds(delayBeforeStart);
    if (GameObject* cursor = _parameters.tapAnimationParameters.go.get()) cursor->SetActive(true);
}

Routine TutorialAnimation::TapAt(Vector2 position) {
    _parameters.tapAnimationParameters.position = position;
    TapAnimation tap(_parameters.tapAnimationParameters);
    co_await tap.Wait();
}

Routine TutorialAnimation::Glide() {
    MoveAnimation move(_parameters.moveAnimationParameters);
    co_await move.Wait();
}

Routine PuzzleTutorialAnimation::Play() {
    auto record = _parameters.GetTutorialParameters<Kestrova::PuzzleTutorialParameters>();
    if (!record) co_return;
    std::vector<Vector2> path{record->FirstPuzzlePosition(), record->SecondPuzzlePosition()};
    co_await Begin(record->DelayBeforeStart(), std::move(path));
    // With the default timings a cycle is a 0.8 s tap, a 0.8 s glide and another 0.8 s tap. The
    // next tap sets the cursor's position directly, so it jumps back to the first point.
    while (_isPlaying) {
        co_await TapAt(record->FirstPuzzlePosition());
        co_await Glide();
        co_await TapAt(record->SecondPuzzlePosition());
    }
}

Routine MemoryTutorialAnimation::Play() {
    auto record = _parameters.GetTutorialParameters<Kestrova::MemoryTutorialParameters>();
    if (!record) co_return;
    // An empty path is enough here, as TapAt places the cursor itself and this cycle does not
    // glide.
    co_await Begin(record->DelayBeforeStart(), {});
    while (_isPlaying) {
        co_await TapAt(record->FirstCardPosition());
        co_await TapAt(record->SecondCardPosition());
    }
}

Routine PipesTutorialAnimation::Play() {
    auto record = _parameters.GetTutorialParameters<Kestrova::PipesTutorialParameters>();
    if (!record) co_return;
    co_await Begin(record->DelayBeforeStart(), {});
    while (_isPlaying) co_await TapAt(record->PipePosition());
}

Routine LaserTutorialAnimation::Play() {
    auto record = _parameters.GetTutorialParameters<Kestrova::LaserTutorialParameters>();
    if (!record) co_return;
    std::vector<Vector2> path{record->FirstObstaclePosition(), record->WinningObstaclePosition()};
    co_await Begin(record->DelayBeforeStart(), std::move(path));
    while (_isPlaying) {
        co_await TapAt(record->FirstObstaclePosition());
        co_await Glide();
        co_await TapAt(record->WinningObstaclePosition());
    }
}

Routine RopesTutorialAnimation::Play() {
    auto record = _parameters.GetTutorialParameters<Kestrova::RopesTutorialParameters>();
    if (!record) co_return;
    // Four dots make three legs, 2.4 s at the default 0.8 s each. With the default Single type a
    // glide ends at the fourth dot and the next one starts again from the first.
    std::vector<Vector2> path{record->FirstDotPosition(), record->SecondDotPosition(), record->ThirdDotPosition(),
                              record->FourthDotPosition()};
    co_await Begin(record->DelayBeforeStart(), std::move(path));
    while (_isPlaying) co_await Glide();
}

void LogicGameTutorialController::StartTutorial(LogicGameType logicGameType,
                                                InterfaceRef<Kestrova::ITutorialParametersGetter> getter,
                                                std::function<void()> finishCallback) {
    _tutorialAnimationParameters.parentForStartCoroutine = this;
    _tutorialAnimationParameters.logicGameType = logicGameType;
    _tutorialAnimationParameters.iTutorialParametersGetter = getter;
    _finishCallback = std::move(finishCallback);
    // Must come before Play, which copies the parameters into the animation: a cursor set later
    // would not reach it. It also raises _isPlaying, without which StopTutorial does nothing.
    SetupAnimationParameters();
    StartRoutine(Play());
}

void LogicGameTutorialController::SetupAnimationParameters() {
    auto& tap = _tutorialAnimationParameters.tapAnimationParameters;
    auto& move = _tutorialAnimationParameters.moveAnimationParameters;
    GameObject* cursor = Instantiate(_cursorPrefab, _container ? _container->transform() : transform());
    // Scaling with the camera keeps the cursor's share of the view constant: an orthographic size
    // of 5 and the default modifier 0.2 give scale 1, a size of 10 gives 2. Without a camera the
    // modifier alone counts.
    const float size = _camera ? _camera->orthographicSize() : 1;
    tap.parentForStartCoroutine = this;
    tap.go = cursor;
    tap.endDelay = _tutorialAnimationParameters.delayBetweenActions;
    tap.defaultScaleSize = Vector3{1, 1, 1} * (size * _cursorScaleModifier);
    // At its size from the start: a tutorial that only glides never scales it.
    if (cursor) {
        cursor->transform()->SetLocalScale(tap.defaultScaleSize);
        // Hidden until Begin has waited out the record's start delay.
        cursor->SetActive(false);
    }
    move.parentForStartCoroutine = this;
    move.go = cursor;
    move.endDelay = _tutorialAnimationParameters.delayBetweenActions;
    _isPlaying = true;
}

Routine LogicGameTutorialController::Play() {
    _tutorialAnimation = TutorialAnimation::Create(_tutorialAnimationParameters);
    co_await _tutorialAnimation->Wait();
    StopTutorial();
}

void LogicGameTutorialController::StopTutorial() {
    if (!_isPlaying) return;
    // Cleared before anything else, so a further call, even one made from the finish callback,
    // returns at the test above.
    _isPlaying = false;
    StopAllRoutines();
    // Valid even before Play has created an animation, since the member starts out as NullObject.
    _tutorialAnimation->Stop();
    // A container, when set, is the cursor's parent, so destroying it takes the cursor along.
    if (_container) Destroy(_container.get());
    if (_finishCallback) _finishCallback();
}

void LogicGameTutorialController::Update() {
    if (_isPlaying && (Input::GetMouseButton(0) || Input::touchCount() > 0)) StopTutorial();
}

}  // namespace Shell
