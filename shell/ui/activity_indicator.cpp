/*
 * Supplies the core indicator with its timings, the body to scale and a looping frame animation.
 * Show and Hide copy this class's times into the base fields before handing over to the base, and
 * the busy hooks start and stop the one routine whose handle is kept in _animation.
 */
#include "shell/ui/activity_indicator.h"

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Shell {

void ActivityIndicator::Show(bool blockTouches, float timeout) {
    // Set before the base call and on every showing, so a changed time takes effect at the next
    // Show.
    _showDuration = _showUpAnimationTime;
    _hideDuration = _hideAnimationTime;
    Kestrova::Runtime::UI::ActivityIndicator::Show(blockTouches, timeout);
    _timeout = Kestrova::Runtime::UI::ActivityIndicator::timeout();
}

void ActivityIndicator::Hide() {
    _hideDuration = _hideAnimationTime;
    Kestrova::Runtime::UI::ActivityIndicator::Hide();
}

engine::Transform* ActivityIndicator::AnimatedBody() const { return _container.get(); }

void ActivityIndicator::StartBusyAnimation() { _animation = StartRoutine(Animation()); }

void ActivityIndicator::StopBusyAnimation() {
    // The frame loop has no end of its own while the object is active, so it has to be stopped
    // through the handle.
    StopRoutine(_animation);
    if (auto* heart = _heart.get()) engine::Tween::Kill(static_cast<engine::Transform*>(heart));
}

engine::Routine ActivityIndicator::Animation() {
    // The heart starts beating once the body has popped in.
    co_await engine::WaitForSeconds(_showUpAnimationTime);
    auto* heart = _heart.get();
    if (!heart) co_return;
    heart->gameObject()->SetActive(true);
    auto* picture = heart->GetComponent<engine::Image>();
    if (!gameObject()->activeInHierarchy()) co_return;
    // An empty list must not get past this point: the division below would be by zero, and the
    // endless loop would never reach a wait.
    if (_heartAnimation.empty() || !picture) {
        engine::Log::Error("ActivityIndicator : no heart frames to play; set _heartAnimation and the heart's Image");
        co_return;
    }
    // One pass is shared equally: 1 s over 10 frames gives 0.1 s each.
    const float frameTime = _heartAnimationTime / static_cast<float>(_heartAnimation.size());
    while (true) {
        for (const auto& frame : _heartAnimation) {
            picture->SetSprite(frame);
            co_await engine::WaitForSeconds(frameTime);
        }
        if (!gameObject()->activeInHierarchy()) co_return;
    }
}

}  // namespace Shell
