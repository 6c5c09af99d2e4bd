#pragma once
// Flying and dragged copies of UI elements.
//
//   mover->Setup(rank->GetFullImgRt(), offScreen, nullptr)->PlayAnimation();
//
// A copy is the element as it is now, with the engine's UI components of each object (see
// engine/ui/ui_copy.h); the element's own scripts are not copied.

#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui.h"
#include "shell/core/app_config.h"

namespace Shell {

// A copy of `source` and its children under `parent`, at the source's world position and size.
engine::RectTransform* CloneVisual(engine::RectTransform* source, engine::Transform* parent);

class MoveObjAC : public engine::Component {
public:
    struct Properties {
        float scale = 1.2f;
        float alpha = 0.8f;
        float time = 0.6f;
        engine::Ease easing = engine::Ease::Linear;
        std::shared_ptr<const ImprovedSoundConfig> sfx;
        float volumeAudioClip = 1;
    };

    // Set by the builder.
    Properties _properties;

    const Properties& GetProperties() const { return _properties; }
    engine::RectTransform* ClonedObjectRT() const { return _clonedObjectRT.get(); }

    MoveObjAC* Setup(engine::RectTransform* sourceObject, engine::Vector3 endPosition,
                     std::function<void()> finishCallback);
    MoveObjAC* Setup(engine::RectTransform* sourceObject, engine::Vector3 beginPosition, engine::Vector3 endPosition,
                     std::function<void()> finishCallback);
    void SetDestroyAfterAimationFinish(bool destroy) { _destroyAfterAimationFinish = destroy; }
    void SetProperties(Properties properties) { _properties = std::move(properties); }
    void SetEnableChangeAlpha(bool isAlphaChange) { _isAlphaChange = isAlphaChange; }
    void SetEasing(engine::Ease easing) { _properties.easing = easing; }
    // Removes every component of the given types from the clone and its children.
    template <class... T>
    void RemoveComponents() {
        (RemoveAll<T>(_clonedObjectRT.get()), ...);
    }

    void PlayAnimation();
    engine::Routine PlayAnimationCo();
    // The flight; each step reads the fields afresh.
    engine::Routine Animate();

    template <class T>
    static void RemoveAll(engine::Transform* root) {
        if (!root) return;
        for (T* c : root->gameObject()->GetComponentsInChildren<T>(true)) engine::DestroyImmediate(c);
    }

private:
    engine::Ref<engine::RectTransform> _clonedObjectRT;
    engine::Vector3 _endPosition;
    std::function<void()> _finishCallback;
    bool _isAlphaChange = true;
    bool _destroyAfterAimationFinish = true;
};

// The copy of a dragged list element: it follows the pointer and flies back to a slot.
class DragAC : public engine::Component {
public:
    struct Properties {
        float scale = 1.1f;
        float alpha = 0.8f;
        float time = 0.2f;
        bool changeAlpha = true;
    };

    Properties _properties;

    const Properties& GetProperties() const { return _properties; }
    void SetProperties(Properties properties) { _properties = properties; }
    engine::RectTransform* ClonedObjectRT() const { return _clonedObjectRT.get(); }

    template <class... RemovedComponents>
    DragAC* Setup(engine::RectTransform* sourceObject) {
        SetupClone(sourceObject);
        (MoveObjAC::RemoveAll<RemovedComponents>(_clonedObjectRT.get()), ...);
        return this;
    }
    engine::Routine PlayDragBeginDefaultAnimation();
    // At the pointer, keeping the offset taken at Setup.
    void PlayOnDragAnimation();
    // Back to scale and alpha 1 while flying to `endPosition`; then the drag copy is removed
    // and the callback runs.
    engine::Routine PlayDragEndDefaultAnimation(engine::Vector3 endPosition, std::function<void()> finishCallback);

private:
    void SetupClone(engine::RectTransform* sourceObject);
    static engine::Vector2 PointerWorldPosition();

    engine::Ref<engine::RectTransform> _clonedObjectRT;
    engine::Vector2 _offsetFromCenterTouchedObjectInWorldPoints;
};

}  // namespace Shell
