#pragma once
// Opening, adding and switching scenes by name, optionally covered by a transition animation.
//
//   SceneNavigator navigator(fadeAnimator);  // the animator may be null
//   navigator.OpenScene("Menu", true);
//
// The loads are the engine's immediate loads by name (done at the end of the frame when
// called inside one).

#include <functional>
#include <stack>
#include <string>

#include "engine/core/engine.h"

namespace engine {
class CanvasGroup;
}

namespace Kestrova::Runtime::UI {

class BaseSceneTransitionAnimator : public engine::Component {
public:
    // Reveals the new scene; empty in the base.
    virtual void PlayTransitionIn(std::function<void()> finishCallback);
    // Covers the old scene; empty in the base.
    virtual void PlayTransitionOut(std::function<void()> finishCallback);
};

// Fades a full-screen covering layer in and out, easing out sine.
class FadeTransitionAnimator : public BaseSceneTransitionAnimator {
public:
    engine::Ref<engine::CanvasGroup> _containerCanvasGroup;
    float _fadeDuration = 0.8f;

    // Alpha 1 to 0.
    void PlayTransitionIn(std::function<void()> finishCallback) override;
    // Alpha 0 to 1.
    void PlayTransitionOut(std::function<void()> finishCallback) override;

private:
    void Fade(float from, float to, std::function<void()> finishCallback);
};

class SceneNavigator {
public:
    explicit SceneNavigator(BaseSceneTransitionAnimator* transitionAnimator = nullptr);

    // Forgets the added scenes and loads the scene alone.
    void OpenScene(const std::string& sceneName, bool animateTransition);
    // Loads the scene additively unless this navigator already added it.
    void AddScene(const std::string& sceneName, bool animateTransition);
    // Unloads every added scene (not awaited) and adds the new one.
    void SwitchScene(const std::string& sceneName, bool animateTransition);
    // Takes every loaded scene except those named `sceneToExclude` under this navigator's control.
    void PrepareAddedScenes(const std::string& sceneToExclude);

    const std::stack<std::string>& addedSceneNames() const { return _addedSceneNames; }

private:
    // Runs `change` at once, or between the animator's transition out and in.
    void Transition(bool animateTransition, std::function<void()> change);

    std::stack<std::string> _addedSceneNames;
    engine::Ref<BaseSceneTransitionAnimator> _transitionAnimator;
};

}  // namespace Kestrova::Runtime::UI
