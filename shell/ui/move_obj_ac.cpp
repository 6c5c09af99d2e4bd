/*
 * Copies a UI element under the component's own transform and moves the copy, leaving the source
 * in place. MoveObjAC must be set up first, which makes the clone, and then played: the clone
 * flies to the end position while its scale and alpha change and return to 1. DragAC also clones
 * at setup, then places the clone by the pointer on each PlayOnDragAnimation call and finally
 * flies it to a given position. Both test the clone before use, so with a null source the waits
 * and finish callbacks still run.
 */
#include "shell/ui/move_obj_ac.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_copy.h"
#include "shell/core/shell_extensions.h"
#include "shell/ui/sound_components.h"

namespace Shell {

using namespace engine;

namespace {

// The clone sits at the source's world position with the source's size, centred on its pivot.
void PlaceClone(RectTransform* clone, const RectTransform* source, Vector3 worldPosition) {
    Rect r = source->rect();
    // Both anchors share one point, so the size delta is the full size and doesn't depend on the
    // new parent's size. The position comes after them because it depends on the anchors.
    clone->SetAnchorMin({0.5f, 0.5f});
    clone->SetAnchorMax({0.5f, 0.5f});
    clone->SetSizeDelta({r.width, r.height});
    clone->SetPosition(worldPosition);
    // A layout group on the parent would otherwise move or resize the clone.
    if (auto* element = clone->gameObject()->GetComponent<LayoutElement>()) element->SetIgnoreLayout(true);
}

}  // namespace

RectTransform* CloneVisual(RectTransform* source, Transform* parent) {
    if (!source) return nullptr;
    RectTransform* clone = CopyUiObject(source, parent);
    Vector3 at = source->position();
    PlaceClone(clone, source, {at.x, at.y, 0});
    return clone;
}

MoveObjAC* MoveObjAC::Setup(RectTransform* sourceObject, Vector3 endPosition, std::function<void()> finishCallback) {
    // The null test only guards the position read; the other overload accepts a null source.
    return Setup(sourceObject, sourceObject ? sourceObject->position() : Vector3{}, endPosition,
                 std::move(finishCallback));
}

MoveObjAC* MoveObjAC::Setup(RectTransform* sourceObject, Vector3 beginPosition, Vector3 endPosition,
                            std::function<void()> finishCallback) {
    _endPosition = endPosition;
    _clonedObjectRT = CloneVisual(sourceObject, transform());
    if (_clonedObjectRT) {
        // Replaces the source's position that CloneVisual gave the clone; z stays 0.
        _clonedObjectRT->SetPosition({beginPosition.x, beginPosition.y, 0});
        TransformExtensions::DisableRaycasts(_clonedObjectRT.get());
    }
    _finishCallback = std::move(finishCallback);
    return this;
}

void MoveObjAC::PlayAnimation() { StartRoutine(Animate()); }

Routine MoveObjAC::PlayAnimationCo() { co_await Animate(); }

Routine MoveObjAC::Animate() {
    // Read once, so both halves and their waits add up to the same total. With 0.6 the clone moves
    // for 0.6 s, and its scale and alpha start back after 0.3 s.
    const float t = _properties.time;
    if (_properties.sfx)
        SoundManagerExtension::PlayImproveSoundEffect(SoundsManager::Instance(), _properties.sfx.get(), true, false);
    if (RectTransform* clone = _clonedObjectRT.get()) {
        clone->gameObject()->SetActive(true);
        const Vector3 flight = Vector3{1, 1, 1} * _properties.scale;
        Tween::Scale(clone, flight, t / 2);
        if (_isAlphaChange) TransformExtensions::ChangeAllAlphas(clone, _properties.alpha, t / 2);
        Tween::Scale(clone, flight, t);
        Tween::Move(clone, _endPosition, t).SetEase(_properties.easing);
    }
    co_await WaitForSeconds(t / 2);
    // The clone is fetched again because it may have been destroyed during the wait.
    if (RectTransform* clone = _clonedObjectRT.get()) {
        if (_isAlphaChange) TransformExtensions::ChangeAllAlphas(clone, 1, t / 2);
        Tween::Scale(clone, Vector3{1, 1, 1}, t / 2);
    }
    co_await WaitForSeconds(t / 2);
    if (_destroyAfterAimationFinish) {
        Destroy(gameObject());
    } else {
        // Counting down keeps the remaining indexes valid even if a child leaves the list at once.
        // The mover itself stays and can be set up again.
        for (int i = transform()->childCount() - 1; i >= 0; --i) Destroy(transform()->GetChild(i)->gameObject());
    }
    if (_finishCallback) _finishCallback();
}

Vector2 DragAC::PointerWorldPosition() {
    Vector3 screen = Input::mousePosition();
    // A touch takes precedence over the mouse position.
    if (Input::touchCount() > 0) {
        Vector2 touch = Input::GetTouch(0).position;
        screen = {touch.x, touch.y, 0};
    }
    Camera* camera = Camera::main();
    // Without a main camera the screen coordinates serve as world coordinates.
    Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    return {world.x, world.y};
}

void DragAC::SetupClone(RectTransform* sourceObject) {
    _clonedObjectRT = CloneVisual(sourceObject, transform());
    if (!_clonedObjectRT) return;
    TransformExtensions::DisableRaycasts(_clonedObjectRT.get());
    const Vector3 at = sourceObject->position();
    const Vector2 pointer = PointerWorldPosition();
    // Keeps the grabbed point under the pointer. A source at (5, 2) grabbed at (4, 2) gives (1,
    // 0), so a pointer at (7, 3) later puts the clone at (8, 3).
    _offsetFromCenterTouchedObjectInWorldPoints = {at.x - pointer.x, at.y - pointer.y};
}

Routine DragAC::PlayDragBeginDefaultAnimation() {
    const Properties p = _properties;
    if (RectTransform* clone = _clonedObjectRT.get()) {
        Tween::Scale(clone, Vector3{1, 1, 1} * p.scale, p.time);
        if (p.changeAlpha) TransformExtensions::ChangeAllAlphas(clone, p.alpha, p.time);
    }
    co_await WaitForSeconds(p.time);
}

void DragAC::PlayOnDragAnimation() {
    if (!_clonedObjectRT) return;
    const Vector2 at = PointerWorldPosition() + _offsetFromCenterTouchedObjectInWorldPoints;
    _clonedObjectRT->SetPosition({at.x, at.y, 0});
}

Routine DragAC::PlayDragEndDefaultAnimation(Vector3 endPosition, std::function<void()> finishCallback) {
    // A copy, so changing the properties during the wait can't part the wait from the tweens.
    const Properties p = _properties;
    if (RectTransform* clone = _clonedObjectRT.get()) {
        Tween::Scale(clone, Vector3{1, 1, 1}, p.time);
        if (p.changeAlpha) TransformExtensions::ChangeAllAlphas(clone, 1, p.time);
        Tween::Move(clone, endPosition, p.time);
    }
    co_await WaitForSeconds(p.time);
    Destroy(gameObject());
    if (finishCallback) finishCallback();
}

}  // namespace Shell
