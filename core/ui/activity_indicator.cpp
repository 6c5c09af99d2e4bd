/*
 * Moves the indicator between hidden and shown with tweens. Show activates the object, pops the
 * body in, fades the background and starts a time-out routine; Hide, called by the owner or by
 * that routine, reverses this and deactivates the object from a completion callback. Both go
 * through CancelAnimations before starting their own tweens, so that an old one doesn't work
 * against a new one on the same property.
 */
#include "core/ui/activity_indicator.h"

#include "core/utils/view_extensions.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::Runtime::UI {

using Kestrova::Runtime::Extensions::ImageExtensions;

void Spinner::StartAnimation() {
    gameObject()->SetActive(true);
    auto* graphic = _spinner.get();
    if (!graphic) {
        engine::Log::Error("Spinner : No spinner graphic is set; set _spinner");
        return;
    }
    // A relative turn of -360 with FastBeyond360 makes a whole turn instead of no movement between
    // two equal angles, and each restart joins up without a jump. A _period of 5 averages 72
    // degrees per second.
    engine::Tween::LocalRotate(graphic, {0, 0, -360}, _period, engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Restart);
}

void Spinner::StopAnimation() {
    if (auto* graphic = _spinner.get()) engine::Tween::Kill(static_cast<engine::Transform*>(graphic));
    gameObject()->SetActive(false);
}

void ActivityIndicator::Awake() {
    // Read before any fade changes it; Show fades back to this value.
    if (auto* bg = _backgroundImage.get()) _initialBgAlpha = bg->color().a;
}

void ActivityIndicator::Show(bool blockTouches, float timeout) {
    if (gameObject()->activeInHierarchy()) return;
    gameObject()->SetActive(true);
    _timeout = timeout > 0 ? timeout : _defaultTimeout;

    engine::Transform* body = AnimatedBody();
    engine::Image* bg = _backgroundImage.get();
    if (body) body->SetLocalScale({0, 0, 0});
    if (bg) {
        // Without blocking, the background is switched off, and the activeSelf test further down
        // then leaves it out of the fade.
        bg->gameObject()->SetActive(blockTouches);
        if (!blockTouches) ImageExtensions::SetAlpha(bg, 0);
    }

    // Must come before StartBusyAnimation: it also stops the busy loop, which deactivates the
    // spinner's object, and would undo a start made earlier.
    CancelAnimations();
    if (body) {
        StartBusyAnimation();
        engine::Tween::Scale(body, 1.0f, _showDuration).SetEase(engine::Ease::OutBack);
    }
    if (bg && bg->gameObject()->activeSelf()) engine::Tween::Fade(bg, _initialBgAlpha, _showDuration);

    _timeoutRoutine = StartRoutine(TimeoutCo());
}

void ActivityIndicator::Hide() {
    if (!gameObject()->activeInHierarchy()) return;
    // Otherwise the wait could run out during the disappearance and start Hide a second time.
    StopRoutine(_timeoutRoutine);
    CancelAnimations();
    if (auto* bg = _backgroundImage.get(); bg && bg->gameObject()->activeSelf()) {
        if (_backgroundOffWhileHiding) bg->gameObject()->SetActive(false);
        else engine::Tween::Fade(bg, 0, _hideDuration);
    }
    // The callback holds a checked reference rather than this, since the object may be destroyed
    // before the tween completes.
    engine::Ref<engine::GameObject> self(gameObject());
    auto deactivate = [self] {
        if (auto* go = self.get()) go->SetActive(false);
    };
    if (engine::Transform* body = AnimatedBody()) {
        // The body's scale-down carries the hiding time.
        engine::Tween::Scale(body, 0.0f, _hideDuration)
            .SetEase(engine::Ease::InBack)
            .OnComplete(deactivate);
    } else {
        // With no body to scale, an empty value tween just measures the hiding time. Its target is
        // this transform, so that CancelAnimations can kill it along with its callback.
        engine::Tween::Value(0, 1, _hideDuration, [](float) {}).SetTarget(transform()).OnComplete(deactivate);
    }
}

engine::Routine ActivityIndicator::TimeoutCo() {
    co_await engine::WaitForSeconds(_timeout);
    _timeoutRoutine = {};  // this routine is ending; Hide must not stop it from inside
    if (gameObject()->activeInHierarchy()) Hide();
}

void ActivityIndicator::CancelAnimations() {
    engine::Tween::Kill(transform());
    if (engine::Transform* body = AnimatedBody()) engine::Tween::Kill(body);
    StopBusyAnimation();
    if (auto* bg = _backgroundImage.get()) engine::Tween::Kill(bg);
}

engine::Transform* ActivityIndicator::AnimatedBody() const {
    Spinner* spinner = _spinner.get();
    return spinner ? spinner->transform() : nullptr;
}

void ActivityIndicator::StartBusyAnimation() {
    if (Spinner* spinner = _spinner.get()) spinner->StartAnimation();
}

void ActivityIndicator::StopBusyAnimation() {
    if (Spinner* spinner = _spinner.get()) spinner->StopAnimation();
}

}  // namespace Kestrova::Runtime::UI
