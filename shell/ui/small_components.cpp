/*
 * Holds four independent components that share no state. The scaler acts once in Awake, the
 * activator acts when its Use is called, and the text fader measures its target on each Update and
 * passes the distance to ChangeAlpha. The animation spawner pairs a list with end callbacks:
 * Instantiate adds an entry and registers the callback that later takes it out, which keeps the
 * count of playing animations right.
 */
#include "shell/ui/small_components.h"

#include <cmath>

#include "core/utils/screen_helper.h"
#include "engine/platform/application.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/core/settings_manager.h"

namespace Shell {

void TabletsScaler::Awake() {
    bool testInEditor = false;
    if (engine::Application::IsEditor())
        if (auto* settings = SettingsManager::Instance()) testInEditor = settings->GetDebugConfig().TestScaleFactorForTablets();
    if (!Kestrova::Runtime::Utils::ScreenHelper::DeviceIsTablet() && !testInEditor) return;
    // Multiplies the scale the object already has, so a second call would shrink it again: with
    // the default factor a scale of 1 becomes 0.8, then 0.64.
    transform()->SetLocalScale(transform()->localScale() * _tabletsScaleFactor);
}

void GameObjectsActivator::Use() {
    // Goes in list order, so for an object listed twice the last entry wins; entries whose object
    // is gone are skipped.
    for (auto& [object, active] : _objectsToChangeActiveState)
        if (auto* go = object.get()) go->SetActive(active);
}

void ChangeTextParamsByDistanceFromObj::SetTargetObj(engine::RectTransform* target) { _targetObj = target; }

void ChangeTextParamsByDistanceFromObj::Start() { _rt = static_cast<engine::RectTransform*>(transform()); }

void ChangeTextParamsByDistanceFromObj::Update() {
    auto* target = _targetObj.get();
    if (!target) return;
    if (_distanceFrom0To1Alpha <= 0) {
        // Update comes back every frame, so the flag keeps a bad range from filling the log.
        if (!_rangeLogged)
            engine::Log::Error("ChangeTextParamsByDistanceFromObj : _distanceFrom0To1Alpha must be above 0");
        _rangeLogged = true;
        return;
    }
    engine::Vector3 a = transform()->position();
    engine::Vector3 b = target->position();
    // Only x and y count; a difference in depth is ignored.
    float d = std::hypot(a.x - b.x, a.y - b.y);
    if (d <= _distanceFrom0To1Alpha) ChangeAlpha(d);
}

void ChangeTextParamsByDistanceFromObj::ChangeAlpha(float distance) {
    auto* text = _tmpTextForChangeAlpha.get();
    // ChangeAlpha is public and can be called without Update's range check, so the divisor is
    // tested again.
    if (!text || _distanceFrom0To1Alpha <= 0) return;
    float alpha = 1 - distance / _distanceFrom0To1Alpha;
    engine::Color c = text->color();
    c.a = alpha;
    text->SetColor(c);
    // With the defaults, a distance of 0.25 gives alpha 0.75 and size 20 + 20 * 0.75 = 35.
    text->SetFontSize(static_cast<int>(std::lround(_minSize + (_maxSize - _minSize) * alpha)));
}

BaseAC* AnimationsController::Instantiate(const engine::Template& source, engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(source, parent ? parent : _animationsParent.get());
    auto* animation = go ? go->GetComponent<BaseAC>() : nullptr;
    if (!animation) {
        engine::Log::Error(engine::Format("AnimationsController : template {0} holds no BaseAC", source.name));
        return nullptr;
    }
    _animations.emplace_back(animation);
    // The callback may run after the controller is gone, so it holds a Ref it can test instead of
    // a bare this.
    engine::Ref<AnimationsController> self(this);
    engine::Ref<BaseAC> ref(animation);
    animation->AddDidEndCallback([self, ref] {
        if (self) self->RemoveFromListWhenDestroy(ref.get());
    });
    return animation;
}

void AnimationsController::RemoveFromListWhenDestroy(BaseAC* animation) {
    auto found = std::find_if(_animations.begin(), _animations.end(),
                              [animation](const engine::Ref<BaseAC>& a) { return a.get() == animation; });
    if (found != _animations.end()) _animations.erase(found);
}

}  // namespace Shell
