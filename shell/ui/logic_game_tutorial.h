#pragma once
// The hand-cursor tutorial of a kind's first level: a cursor taps and glides between the points
// of the game's tutorial record until the player touches the screen.
//
//   tutorial->StartTutorial(LogicGameType::Pipes, adapter, [] { ShowBanner(); });
//
// Every routine of a tutorial runs on the controller, so one stop ends all of it. A kind without
// an animation, or a game without a record of the kind's type, finishes at the first resumption.

#include <functional>
#include <memory>
#include <vector>

#include "contract/interfaces.h"
#include "contract/logic_game_type.h"
#include "contract/tutorial_parameters.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace Shell {

using Kestrova::LogicGameType;

// A tap pulse of the cursor at one point; plays from its construction.
class TapAnimation {
public:
    struct Parameters {
        engine::Ref<engine::Component> parentForStartCoroutine;
        engine::Ref<engine::GameObject> go;
        engine::Vector2 position;
        engine::Vector3 defaultScaleSize{1, 1, 1};
        float scaleSize = 0.8f;
        float duration = 0.5f;
        float endDelay = 0.3f;
    };
    explicit TapAnimation(const Parameters& parameters);
    bool IsPlaying() const { return *_isPlaying; }
    // Waits from the next frame on while it plays.
    engine::Routine Wait() const;

private:
    std::shared_ptr<bool> _isPlaying = std::make_shared<bool>(false);
};

// A glide of the cursor through a list of points; plays from its construction.
class MoveAnimation {
public:
    enum class MoveType { Single = 0, LoopFromBegin = 1, LoopCircle = 2 };
    struct Parameters {
        engine::Ref<engine::Component> parentForStartCoroutine;
        MoveType moveType = MoveType::Single;
        engine::Ref<engine::GameObject> go;
        std::vector<engine::Vector2> positions;
        float durationBetween2Points = 0.8f;
        float endDelay = 0;
    };
    explicit MoveAnimation(const Parameters& parameters);
    bool IsPlaying() const { return *_isPlaying; }
    engine::Routine Wait() const;

private:
    std::shared_ptr<bool> _isPlaying = std::make_shared<bool>(false);
};

class TutorialAnimation {
public:
    struct Parameters {
        engine::Ref<engine::Component> parentForStartCoroutine;
        LogicGameType logicGameType = LogicGameType::Puzzle;
        engine::InterfaceRef<Kestrova::ITutorialParametersGetter> iTutorialParametersGetter;
        engine::Template cursorPrefab;
        float delayBetweenActions = 0.3f;
        TapAnimation::Parameters tapAnimationParameters;
        MoveAnimation::Parameters moveAnimationParameters;

        // The game's record as T; null when it has none or one of another type.
        template <class T>
        std::shared_ptr<T> GetTutorialParameters() const {
            return iTutorialParametersGetter ? iTutorialParametersGetter->GetTutorialParameters<T>() : nullptr;
        }
    };

    TutorialAnimation() = default;
    explicit TutorialAnimation(Parameters parameters) : _parameters(std::move(parameters)) {}
    virtual ~TutorialAnimation() = default;
    // The kind's animation, playing; NullObject for a kind without one.
    static std::shared_ptr<TutorialAnimation> Create(const Parameters& parameters);
    // Never plays.
    static const std::shared_ptr<TutorialAnimation> NullObject;

    bool IsPlaying() const { return _isPlaying; }
    engine::Routine Wait() const;
    virtual void Stop() { _isPlaying = false; }

protected:
    // The kind's cycle; the base waits one frame.
    virtual engine::Routine Play();
    // Appends the path, marks the animation playing, waits the record's start delay and shows
    // the cursor.
    engine::Routine Begin(float delayBeforeStart, std::vector<engine::Vector2> path);
    // A tap at the point, or a glide along the path, waited for.
    engine::Routine TapAt(engine::Vector2 position);
    engine::Routine Glide();

    Parameters _parameters;
    bool _isPlaying = false;
};

class PuzzleTutorialAnimation : public TutorialAnimation {
public:
    using TutorialAnimation::TutorialAnimation;

protected:
    engine::Routine Play() override;
};

class MemoryTutorialAnimation : public TutorialAnimation {
public:
    using TutorialAnimation::TutorialAnimation;

protected:
    engine::Routine Play() override;
};

class PipesTutorialAnimation : public TutorialAnimation {
public:
    using TutorialAnimation::TutorialAnimation;

protected:
    engine::Routine Play() override;
};

class LaserTutorialAnimation : public TutorialAnimation {
public:
    using TutorialAnimation::TutorialAnimation;

protected:
    engine::Routine Play() override;
};

class RopesTutorialAnimation : public TutorialAnimation {
public:
    using TutorialAnimation::TutorialAnimation;

protected:
    engine::Routine Play() override;
};

class LogicGameTutorialController : public engine::Component {
public:
    // Set by the scene builder.
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::GameObject> _container;
    engine::Template _cursorPrefab;
    float _cursorScaleModifier = 0.2f;
    TutorialAnimation::Parameters _tutorialAnimationParameters;

    void StartTutorial(LogicGameType logicGameType,
                       engine::InterfaceRef<Kestrova::ITutorialParametersGetter> iTutorialParametersGetter,
                       std::function<void()> finishCallback);
    // Ends every routine, removes the cursor and calls the finish callback; once.
    void StopTutorial();
    bool IsPlaying() const { return _isPlaying; }
    engine::GameObject* Cursor() const { return _tutorialAnimationParameters.tapAnimationParameters.go.get(); }

    void Update() override;

private:
    void SetupAnimationParameters();
    engine::Routine Play();

    std::shared_ptr<TutorialAnimation> _tutorialAnimation = TutorialAnimation::NullObject;
    bool _isPlaying = false;
    std::function<void()> _finishCallback;
};

}  // namespace Shell
