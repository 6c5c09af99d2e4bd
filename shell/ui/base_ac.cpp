/*
 * Plays an object's effects once and then reports the end. SetupAnimation hides the object and
 * registers the end listener, Play shows it and starts the virtual Animate, and the base Animate
 * raises the end event and may destroy the object. UniversalEffectsAC puts a list of steps before
 * that ending, run one after another, and leaves out the indexes in its skip list.
 */
#include "shell/ui/base_ac.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace Shell {

using namespace engine;

BaseAC* BaseAC::SetupAnimation(std::function<void()> endCallback) {
    gameObject()->SetActive(false);
    // Only the listener from the previous set-up is removed; those from AddDidEndCallback stay. A
    // token of 0 means that the set-up gave no callback.
    DidEndCallback.RemoveListener(_setupEndToken);
    _setupEndToken = endCallback ? DidEndCallback.AddListener(std::move(endCallback)) : 0;
    return this;
}

void BaseAC::AddDidEndCallback(std::function<void()> endCallback) {
    if (endCallback) DidEndCallback.AddListener(std::move(endCallback));
}

void BaseAC::Play() {
    // Listeners run before the flag is set and before the object is shown, so IsPlaying is still
    // false for them on a first play.
    DidPlayCallback.Invoke();
    _isPlaying = true;
    gameObject()->SetActive(true);
    StartRoutine(Animate());
}

Routine BaseAC::Animate() {
    // Keeps removal at least 0.5 s behind the end event: an end delay of 1 with a destroy delay of
    // 0.5 becomes 1.5. The adjusted value stays in the field.
    if (delayBeforeDestroy < delayBeforeCallEndEvent + 0.5f)
        delayBeforeDestroy = delayBeforeCallEndEvent + 0.5f;
    else if (delayBeforeDestroy > 999)
        delayBeforeDestroy = 999;
    co_await WaitForSeconds(delayBeforeCallEndEvent);
    DidEndCallback.Invoke();
    // Cleared after the event, so end listeners still see IsPlaying as true.
    _isPlaying = false;
    // Both delays count from the start, so only the difference remains. The lower bound matters
    // after the cap: an end delay of 1200 and a destroy delay of 2000, cut to 999, would give a
    // negative wait.
    co_await WaitForSeconds(std::max(0.0f, delayBeforeDestroy - delayBeforeCallEndEvent));
    if (!notDestroyOnEnd) Destroy(gameObject());
}

void UniversalEffectsAC::PropertiesOfObjectToShowUp::SetActiveAnimators(bool isActive) const {
    for (const auto& animator : animatorsToDeactive)
        if (animator) animator->SetEnabled(isActive);
}

bool UniversalEffectsAC::Skipped(int index) const {
    return std::find(_skipStepsIndexes.begin(), _skipStepsIndexes.end(), index) != _skipStepsIndexes.end();
}

UniversalEffectsAC* UniversalEffectsAC::SetupAnimation(std::function<void()> endCallback) {
    BaseAC::SetupAnimation(std::move(endCallback));
    for (size_t i = 0; i < _propertiesOfObjectToShowUp.size(); ++i) {
        // Objects of a skipped step keep whatever active state they have.
        if (Skipped(static_cast<int>(i))) continue;
        const auto& step = _propertiesOfObjectToShowUp[i];
        for (const auto& go : step.gos)
            if (go) go->SetActive(step.isActiveAtStart);
    }
    return this;
}

void UniversalEffectsAC::SetWaitAfterAndToAnimationStepByIndex(int stepIndex, float waitAfterEndDuration) {
    if (stepIndex >= 0 && stepIndex < static_cast<int>(_propertiesOfObjectToShowUp.size()))
        _propertiesOfObjectToShowUp[static_cast<size_t>(stepIndex)].waitAfterEnd = waitAfterEndDuration;
}

void UniversalEffectsAC::RemovePropertieOfObjectToShowUp(int indexInListOfProperties) {
    // An index out of range is ignored. Later steps move down one place while the skip list keeps
    // its numbers, so after removing step 1 a skip of 3 means the former step 4.
    if (indexInListOfProperties >= 0 && indexInListOfProperties < static_cast<int>(_propertiesOfObjectToShowUp.size()))
        _propertiesOfObjectToShowUp.erase(_propertiesOfObjectToShowUp.begin() + indexInListOfProperties);
}

namespace {

void StartMotion(GameObject* go, const UniversalEffectsAC::PropertiesOfObjectToShowUp& step) {
    using ShowUpType = UniversalEffectsAC::ShowUpType;
    go->SetActive(true);
    Transform* t = go->transform();
    switch (step.showUpType) {
        case ShowUpType::Scale0To1:
            t->SetLocalScale({0, 0, 0});
            Tween::Scale(t, Vector3{1, 1, 0}, step.duration).SetEase(step.easing);
            break;
        case ShowUpType::Scale1To0:
            t->SetLocalScale({1, 1, 0});
            Tween::Scale(t, Vector3{0, 0, 0}, step.duration).SetEase(step.easing);
            break;
        case ShowUpType::UIFromLeftScreenBound:
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                // With the pivot on its right edge the object starts to the left of its anchor
                // point and moves right by its own width: at width 300, x goes from 0 to 300.
                rt->SetPivot({1, 0.5f});
                rt->SetAnchoredPosition({0, 0});
                Tween::AnchorPos(rt, {rt->rect().width, 0}, step.duration).SetEase(step.easing);
            }
            break;
        case ShowUpType::Rotate:
            // The speed is the whole turn added over the duration, not a rate per second: 720 over
            // 2 s makes two full turns.
            Tween::LocalRotate(t, {0, 0, step.speed}, step.duration, RotateMode::FastBeyond360)
                .SetRelative(true)
                .SetEase(step.easing);
            break;
    }
}

}  // namespace

Routine UniversalEffectsAC::Animate() {
    for (size_t i = 0; i < _propertiesOfObjectToShowUp.size(); ++i) {
        if (Skipped(static_cast<int>(i))) continue;
        // A copy: the list may change while the routine waits.
        const PropertiesOfObjectToShowUp step = _propertiesOfObjectToShowUp[i];
        step.SetActiveAnimators(false);
        bool anyObject = false;
        for (const auto& go : step.gos) {
            if (!go) continue;
            anyObject = true;
            StartMotion(go.get(), step);
        }
        // The copied step shares its events with the original through shared pointers, so
        // listeners added to the original are reached.
        step.action->Invoke();
        // A step that skips its wait raises its end event in the same frame.
        if (anyObject && step.GetWaitDurationAfterAnimationStart() > 0)
            co_await WaitForSeconds(step.GetWaitDurationAfterAnimationStart());
        step.didEndAction->Invoke();
        // The animators come back on only after this extra wait, not as soon as the motion ends.
        co_await WaitForSeconds(step.waitAfterEnd);
        step.SetActiveAnimators(true);
    }
    // The end event and removal come after the last step, or straight away when every step is
    // skipped.
    co_await BaseAC::Animate();
}

}  // namespace Shell
