#pragma once
// Small scene components of the shell: a tablet scaler, object activators, and a text that
// fades and shrinks with its distance from a target. The frame-time overlay is the core's
// Kestrova::Runtime::Utils::FPSDisplay.

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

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

}  // namespace Shell
