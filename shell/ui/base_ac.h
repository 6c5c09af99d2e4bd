#pragma once
// One-shot animation components: hidden until played, then an animation routine, an end event
// after a delay, and the object's removal after a further delay unless told to stay.
//
//   effects->SetSkipAnimationStepsIndexes({2, 3});
//   effects->SetupAnimation([] { OpenNext(); })->Play();
//
// SetupAnimation replaces the end callback an earlier SetupAnimation gave, so a component set up
// and played again ends once per play; AddDidEndCallback adds listeners that stay.

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/animator.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui_event.h"

namespace Shell {

class BaseAC : public engine::Component {
public:
    // Editor-wired events.
    engine::UIEvent<> DidPlayCallback;
    engine::UIEvent<> WillEndAfterDelayCallback;
    engine::UIEvent<> DidEndCallback;
    float delayBeforeDestroy = 0.5f;
    float delayBeforeCallEndEvent = 0;
    bool notDestroyOnEnd = false;

    bool IsPlaying() const { return _isPlaying; }
    // Hides the object; the callback (when given) is the end listener of this set-up.
    virtual BaseAC* SetupAnimation(std::function<void()> endCallback);
    void AddDidEndCallback(std::function<void()> endCallback);
    // Shows the object and starts Animate; playing again while playing runs a second routine.
    void Play();
    // The end sequence; subclasses animate first, then await BaseAC::Animate.
    virtual engine::Routine Animate();

protected:
    bool _isPlaying = false;

private:
    int _setupEndToken = 0;
};

class UniversalEffectsAC : public BaseAC {
public:
    enum class ShowUpType { Scale0To1 = 0, Scale1To0 = 1, UIFromLeftScreenBound = 2, Rotate = 3 };

    // One step: objects shown with one motion, its events and its waits.
    struct PropertiesOfObjectToShowUp {
        std::vector<engine::Ref<engine::GameObject>> gos;
        bool isActiveAtStart = false;
        // Animators held still while the step's motion runs.
        std::vector<engine::Ref<engine::Animator>> animatorsToDeactive;
        ShowUpType showUpType = ShowUpType::Scale0To1;
        // Degrees about local z, for Rotate.
        float speed = 1;
        bool skipWaitDuration = false;
        float duration = 0;
        engine::Ease easing = engine::Ease::OutQuad;
        std::shared_ptr<engine::UIEvent<>> action = std::make_shared<engine::UIEvent<>>();
        float waitAfterEnd = 0;
        std::shared_ptr<engine::UIEvent<>> didEndAction = std::make_shared<engine::UIEvent<>>();

        void SetActiveAnimators(bool isActive) const;
        float GetWaitDurationAfterAnimationStart() const { return skipWaitDuration ? 0 : duration; }
    };

    // The steps, in playing order (set by the builder).
    std::vector<PropertiesOfObjectToShowUp> _propertiesOfObjectToShowUp;

    UniversalEffectsAC* SetupAnimation(std::function<void()> endCallback) override;
    void SetSkipAnimationStepsIndexes(const std::vector<int>& skipIndexes) { _skipStepsIndexes = skipIndexes; }
    void SetWaitAfterAndToAnimationStepByIndex(int stepIndex, float waitAfterEndDuration);
    void RemovePropertieOfObjectToShowUp(int indexInListOfProperties);
    engine::Routine Animate() override;

private:
    bool Skipped(int index) const;
    std::vector<int> _skipStepsIndexes;
};

}  // namespace Shell
