/*
 * Changes scenes, optionally while a transition hides the swap. A navigator method updates its
 * stack of scene names at once, then hands the loading to Transition as a function. Transition
 * runs it directly, or when the transition out completes and before the transition in. These
 * functions capture names by value and not the navigator, so they can run after it is gone.
 */
#include "core/ui/scene_transitions.h"

#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace Kestrova::Runtime::UI {

void BaseSceneTransitionAnimator::PlayTransitionIn(std::function<void()> /*finishCallback*/) {}

// An override must call its callback, since Transition makes the scene change inside it.
void BaseSceneTransitionAnimator::PlayTransitionOut(std::function<void()> /*finishCallback*/) {}

void FadeTransitionAnimator::PlayTransitionIn(std::function<void()> finishCallback) {
    Fade(1, 0, std::move(finishCallback));
}

void FadeTransitionAnimator::PlayTransitionOut(std::function<void()> finishCallback) {
    Fade(0, 1, std::move(finishCallback));
}

void FadeTransitionAnimator::Fade(float from, float to, std::function<void()> finishCallback) {
    engine::CanvasGroup* group = _containerCanvasGroup.get();
    if (!group) {
        engine::Log::Error("FadeTransitionAnimator : No covering canvas group is set; set _containerCanvasGroup");
        // Called even without a group, so that a scene change waiting on it still happens.
        if (finishCallback) finishCallback();
        return;
    }
    // The tween is given only its end value, so the start is set first.
    group->SetAlpha(from);
    engine::Tween::Fade(group, to, _fadeDuration)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([finishCallback = std::move(finishCallback)] {
            if (finishCallback) finishCallback();
        });
}

SceneNavigator::SceneNavigator(BaseSceneTransitionAnimator* transitionAnimator)
    : _transitionAnimator(transitionAnimator) {}

void SceneNavigator::Transition(bool animateTransition, std::function<void()> change) {
    BaseSceneTransitionAnimator* animator = _transitionAnimator.get();
    if (!animateTransition || !animator) {
        change();
        return;
    }
    engine::Ref<BaseSceneTransitionAnimator> weak(animator);
    animator->PlayTransitionOut([weak, change = std::move(change)] {
        change();
        // The change may have destroyed the animator along with the old scene, hence the weak
        // reference and the check.
        if (auto* a = weak.get()) a->PlayTransitionIn(nullptr);
    });
}

void SceneNavigator::OpenScene(const std::string& sceneName, bool animateTransition) {
    _addedSceneNames = {};
    Transition(animateTransition, [sceneName] { engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single); });
}

void SceneNavigator::AddScene(const std::string& sceneName, bool animateTransition) {
    // A std::stack cannot be iterated, so a copy is popped instead. The name is pushed before the
    // load, so a repeated call during the transition is ignored.
    for (auto copy = _addedSceneNames; !copy.empty(); copy.pop()) {
        if (copy.top() == sceneName) return;
    }
    _addedSceneNames.push(sceneName);
    Transition(animateTransition, [sceneName] { engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive); });
}

void SceneNavigator::SwitchScene(const std::string& sceneName, bool animateTransition) {
    // The navigator may be gone when a transition completes, so the stack is switched now.
    // The unloads and the load still happen together, after the transition out.
    std::vector<std::string> toUnload;
    // With A and then B added, toUnload becomes B, A and the stack is left holding only the new
    // name.
    for (; !_addedSceneNames.empty(); _addedSceneNames.pop()) toUnload.push_back(_addedSceneNames.top());
    _addedSceneNames.push(sceneName);
    Transition(animateTransition, [toUnload, sceneName] {
        for (const std::string& name : toUnload) (void)engine::SceneManager::UnloadSceneAsync(name);
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
    });
}

void SceneNavigator::PrepareAddedScenes(const std::string& sceneToExclude) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        // The excluded scene is not pushed here, so a later SwitchScene does not unload it on this
        // account.
        if (scene && scene->name() != sceneToExclude) _addedSceneNames.push(scene->name());
    }
}

}  // namespace Kestrova::Runtime::UI
