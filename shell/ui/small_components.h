#pragma once
// Small scene components of the shell: a tablet scaler, object activators, a text that fades
// and shrinks with its distance from a target, and a spawner of animation components. The
// frame-time overlay is the core's Kestrova::Runtime::Utils::FPSDisplay.

#include <algorithm>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "shell/ui/base_ac.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace Shell {

// Shrinks its object on a tablet (or in the editor with the debug tablet flag) when created.
class TabletsScaler : public engine::Component {
public:
    float _tabletsScaleFactor = 0.8f;
    void Awake() override;
};

class GameObjectsActivator : public engine::Component {
public:
    using GameOjectBoolDictionary = std::vector<std::pair<engine::Ref<engine::GameObject>, bool>>;
    GameOjectBoolDictionary _objectsToChangeActiveState;

    // Sets every listed object active or inactive as listed.
    virtual void Use();
};

class YandexGamesGameObjectsActivator : public GameObjectsActivator {};

class GameObjectsActivatorByStoreType : public GameObjectsActivator {
public:
    // No store selects an activator in this build.
    void Use() override {}

    // Uses the activator of class T on this object; logged when there is none.
    template <class T>
    void TryUse() {
        if (auto* activator = GetComponent<T>()) {
            activator->Use();
            return;
        }
        engine::Log::Error(engine::Format(
            "GameObjectsActivatorByStoreType : TryUse goActivator is null! Add {0} to {1} and try again!",
            typeid(T).name(), gameObject()->name()));
    }
};

// Within _distanceFrom0To1Alpha of the target the text is opaque and at _maxSize at the
// target, transparent and at _minSize at the edge; farther away it keeps its last state.
class ChangeTextParamsByDistanceFromObj : public engine::Component {
public:
    float _distanceFrom0To1Alpha = 1;
    float _minSize = 20;
    float _maxSize = 40;
    engine::Ref<engine::RectTransform> _targetObj;
    engine::Ref<engine::Text> _tmpTextForChangeAlpha;

    void SetTargetObj(engine::RectTransform* target);
    void Start() override;
    void Update() override;
    void ChangeAlpha(float distance);

private:
    engine::Ref<engine::RectTransform> _rt;
    bool _rangeLogged = false;
};

// An animation template and the BaseAC class on its root.
struct AnimationTemplate {
    engine::Template source;
    std::type_index type = typeid(BaseAC);

    template <class TAC>
    static AnimationTemplate Of(std::string templateName) {
        static_assert(std::is_base_of_v<BaseAC, TAC>, "animation templates hold a BaseAC");
        return {engine::Template{std::move(templateName)}, typeid(TAC)};
    }
};

// Makes animations from its templates and keeps those that have not ended.
class AnimationsController : public engine::Component {
public:
    // Set by the scene builder.
    engine::Ref<engine::Transform> _animationsParent;
    std::vector<AnimationTemplate> _animationsPrefabs;
    float _delayBetweenWaves = 0.1f;

    float DelayBetweenWaves() const { return _delayBetweenWaves; }

    // A new animation from the first template of class T, under `parent` (null: the animations
    // parent); null without such a template.
    template <class T>
    T* Create(engine::Transform* parent = nullptr) {
        auto found = std::find_if(_animationsPrefabs.begin(), _animationsPrefabs.end(),
                                  [](const AnimationTemplate& t) { return t.type == typeid(T); });
        if (found == _animationsPrefabs.end()) return nullptr;
        T* animation = dynamic_cast<T*>(Instantiate(found->source, parent));
        return animation;
    }
    // Created animations of class T that have not ended.
    template <class T>
    int GetIsPlayingCount() const {
        return static_cast<int>(std::count_if(_animations.begin(), _animations.end(), [](const engine::Ref<BaseAC>& a) {
            return dynamic_cast<const T*>(a.get()) != nullptr;
        }));
    }
    void RemoveFromListWhenDestroy(BaseAC* animation);

private:
    BaseAC* Instantiate(const engine::Template& source, engine::Transform* parent);
    std::vector<engine::Ref<BaseAC>> _animations;
};

}  // namespace Shell
