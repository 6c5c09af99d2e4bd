#include "shell/ui/move_obj_ac.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "shell/core/shell_extensions.h"
#include "shell/ui/sound_components.h"

namespace Shell {

using namespace engine;

namespace {

void CopyRect(const RectTransform* from, RectTransform* to) {
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition());
    to->SetLocalScale(from->localScale());
    to->SetLocalRotation(from->localRotation());
}

void CopyGraphics(GameObject* from, GameObject* to) {
    if (auto* image = from->GetComponent<Image>()) {
        auto* copy = to->AddComponent<Image>();
        copy->SetSprite(image->sprite());
        copy->SetType(image->type());
        copy->SetFillMethod(image->fillMethod());
        copy->SetFillOrigin(image->fillOrigin());
        copy->SetFillAmount(image->fillAmount());
        copy->SetPreserveAspect(image->preserveAspect());
        copy->SetColor(image->color());
    }
    if (auto* text = from->GetComponent<Text>()) {
        auto* copy = to->AddComponent<Text>();
        copy->SetFont(text->font());
        copy->SetFontSize(text->fontSize());
        copy->SetFontStyle(text->fontStyle());
        copy->SetAlignment(text->alignment());
        copy->SetHorizontalOverflow(text->horizontalOverflow());
        copy->SetVerticalOverflow(text->verticalOverflow());
        copy->SetLineSpacing(text->lineSpacing());
        copy->SetColor(text->color());
        copy->SetText(text->text());
    }
}

RectTransform* CloneTree(const RectTransform* source, Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(source->gameObject()->name(), parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    CopyRect(source, rt);
    CopyGraphics(source->gameObject(), go);
    for (int i = 0; i < source->childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(source->GetChild(i))) CloneTree(child, rt);
    go->SetActive(source->gameObject()->activeSelf());
    return rt;
}

// The clone sits at the source's world position with the source's size, centred on its pivot.
void PlaceClone(RectTransform* clone, const RectTransform* source, Vector3 worldPosition) {
    Rect r = source->rect();
    clone->SetAnchorMin({0.5f, 0.5f});
    clone->SetAnchorMax({0.5f, 0.5f});
    clone->SetSizeDelta({r.width, r.height});
    clone->SetPosition(worldPosition);
    if (auto* element = clone->gameObject()->GetComponent<LayoutElement>()) element->SetIgnoreLayout(true);
}

}  // namespace

RectTransform* CloneVisual(RectTransform* source, Transform* parent) {
    if (!source) return nullptr;
    RectTransform* clone = CloneTree(source, parent);
    Vector3 at = source->position();
    PlaceClone(clone, source, {at.x, at.y, 0});
    return clone;
}

MoveObjAC* MoveObjAC::Setup(RectTransform* sourceObject, Vector3 endPosition, std::function<void()> finishCallback) {
    return Setup(sourceObject, sourceObject ? sourceObject->position() : Vector3{}, endPosition,
                 std::move(finishCallback));
}

MoveObjAC* MoveObjAC::Setup(RectTransform* sourceObject, Vector3 beginPosition, Vector3 endPosition,
                            std::function<void()> finishCallback) {
    _endPosition = endPosition;
    _clonedObjectRT = CloneVisual(sourceObject, transform());
    if (_clonedObjectRT) {
        _clonedObjectRT->SetPosition({beginPosition.x, beginPosition.y, 0});
        TransformExtensions::DisableRaycasts(_clonedObjectRT.get());
    }
    _finishCallback = std::move(finishCallback);
    return this;
}

void MoveObjAC::PlayAnimation() { StartRoutine(Animate()); }

Routine MoveObjAC::PlayAnimationCo() { co_await Animate(); }

Routine MoveObjAC::Animate() {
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
    if (RectTransform* clone = _clonedObjectRT.get()) {
        if (_isAlphaChange) TransformExtensions::ChangeAllAlphas(clone, 1, t / 2);
        Tween::Scale(clone, Vector3{1, 1, 1}, t / 2);
    }
    co_await WaitForSeconds(t / 2);
    if (_destroyAfterAimationFinish) {
        Destroy(gameObject());
    } else {
        for (int i = transform()->childCount() - 1; i >= 0; --i) Destroy(transform()->GetChild(i)->gameObject());
    }
    if (_finishCallback) _finishCallback();
}

Vector2 DragAC::PointerWorldPosition() {
    Vector3 screen = Input::mousePosition();
    if (Input::touchCount() > 0) {
        Vector2 touch = Input::GetTouch(0).position;
        screen = {touch.x, touch.y, 0};
    }
    Camera* camera = Camera::main();
    Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    return {world.x, world.y};
}

void DragAC::SetupClone(RectTransform* sourceObject) {
    _clonedObjectRT = CloneVisual(sourceObject, transform());
    if (!_clonedObjectRT) return;
    TransformExtensions::DisableRaycasts(_clonedObjectRT.get());
    const Vector3 at = sourceObject->position();
    const Vector2 pointer = PointerWorldPosition();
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
