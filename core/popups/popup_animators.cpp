/*
 * Animates popups in three ways: scaling the body, sliding it in over a fading background, or
 * popping the whole object out beside a world position. Each Show sets a starting state, starts
 * tweens and reports through the callback when the last movement ends; Hide does the same towards
 * the vanished state. Tweens already running on a property are killed before new ones start, so
 * that two never drive the same value. Completion handlers hold a Ref to the animator, since the
 * component may be gone by the time they run.
 */
#include "core/popups/popup_animators.h"

#include <algorithm>
#include <cmath>

#include "core/sound/sounds_manager.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova {

using engine::Ease;
using engine::Tween;
using engine::TweenProperty;
using engine::Vector3;
using Rezuvoro::Managers::Sounds::SoundConfig;
using Rezuvoro::Managers::Sounds::SoundsManager;

namespace {

// The config's first clip with a random pitch, as an important sound.
void PlayShowSound(const SoundConfig* config) {
    // A sound is optional: without a config or a sounds manager, the popup shows silently.
    if (!config) return;
    if (SoundsManager* manager = SoundsManager::Instance())
        manager->PlaySoundEffect(config->FirstClip(), true, true, false);
}

// Calling an empty std::function throws, so optional callbacks go through this check.
void Run(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

// ---------------- scale ----------------

void PopupScaleAnimator::Show(std::function<void()> callback) {
    engine::RectTransform* body = popupBody.get();
    if (!body) {
        engine::Log::Error(
            "PopupScaleAnimator : No popup body is set; the popup shows without animation");
        // The callback still runs, so a caller waiting for the popup to appear is not left
        // hanging.
        Run(callback);
        return;
    }
    Tween::KillTweensOf(body, TweenProperty::Scale);
    // Only x and y are animated; the body's own z scale is kept throughout.
    float z = body->localScale().z;
    body->SetLocalScale({0, 0, z});
    isAnimating_ = true;
    engine::Ref<PopupScaleAnimator> self(this);
    Tween::Scale(body, Vector3{1, 1, z}, showDuration)
        .SetEase(showEaseType)
        .OnComplete([self, callback] {
            // The callback runs while isAnimating_ is still true. The Ref is tested afterwards
            // because the callback may have destroyed the popup.
            Run(callback);
            if (self) self->isAnimating_ = false;
        });
    PlayShowSound(scaleSoundEffectConfig.get());
}

void PopupScaleAnimator::Hide(std::function<void()> callback) {
    engine::RectTransform* body = popupBody.get();
    if (!body) {
        // Must still report completion: the popup's did-hide notices and its destruction hang on
        // this callback.
        Run(callback);
        return;
    }
    Tween::KillTweensOf(body, TweenProperty::Scale);
    isAnimating_ = true;
    engine::Ref<PopupScaleAnimator> self(this);
    Tween::Scale(body, Vector3{0, 0, body->localScale().z}, hideDuration)
        .SetEase(hideEaseType)
        .OnComplete([self, callback] {
            // The reverse order of Show: the flag is cleared first, because the callback normally
            // destroys the popup.
            if (self) self->isAnimating_ = false;
            Run(callback);
        });
}

// ---------------- slide in ----------------

void PopupSlideInAnimator::Show(std::function<void()> callback) {
    engine::Image* bg = popupDarkBg.get();
    engine::GameObject* bodyObject = popupBody.get();
    if (!bg || !bodyObject) {
        engine::Log::Error(
            "PopupSlideInAnimator : Set popupDarkBg and popupBody; the popup shows without "
            "animation");
        Run(callback);
        return;
    }
    engine::Transform* body = bodyObject->transform();
    Tween::KillTweensOf(body, TweenProperty::LocalPosition);
    Tween::KillTweensOf(bg, TweenProperty::Alpha);
    engine::Color color = bg->color();
    // The background's present alpha is the target of the fade, so it has to be read before it is
    // set to 0.
    float targetAlpha = color.a;
    color.a = 0;
    bg->SetColor(color);

    Vector3 p = body->localPosition();
    float height = bg->rectTransform()->rect().height;
    bool up = slideInDirection == SlideDirection::Up;
    // The body starts one background height away from its resting place. With p.y 100, height 1000
    // and direction Up, it starts at -900; any other direction starts it at 1100.
    float start = up ? p.y - height : p.y + height;
    body->SetLocalPosition({p.x, start, p.z});
    isAnimating_ = true;

    // The overshoot is a share of the start coordinate's size, not of the distance travelled. With
    // start -900 and overslideY 0.1 it is 90, so the body rises to 190 and then settles back at
    // 100.
    float overshoot = std::clamp(overslideY, 0.0f, 1.0f) * std::fabs(start);
    float first = 0.6f * showDuration;
    Tween::LocalMove(body, {p.x, up ? p.y + overshoot : p.y - overshoot, p.z}, first)
        .SetEase(Ease::OutSine);
    engine::Ref<PopupSlideInAnimator> self(this);
    // The delay makes this move begin when the first ends: a showDuration of 0.5 gives 0.3 seconds
    // out and 0.2 back. Only this second move reports completion.
    Tween::LocalMove(body, p, showDuration - first)
        .SetDelay(first)
        .SetEase(Ease::InOutSine)
        .OnComplete([self, callback] {
            Run(callback);
            if (self) self->isAnimating_ = false;
        });
    Tween::Fade(bg, targetAlpha, showDuration);
    PlayShowSound(slideInSoundEffectConfig.get());
}

void PopupSlideInAnimator::Hide(std::function<void()> callback) {
    engine::Image* bg = popupDarkBg.get();
    engine::GameObject* bodyObject = popupBody.get();
    if (!bg || !bodyObject) {
        Run(callback);
        return;
    }
    engine::Transform* body = bodyObject->transform();
    Tween::KillTweensOf(body, TweenProperty::LocalPosition);
    Tween::KillTweensOf(bg, TweenProperty::Alpha);
    Vector3 p = body->localPosition();
    float height = bg->rectTransform()->rect().height;
    // Down leaves below the present position, any other direction above it. The exit has its own
    // setting, independent of the entry direction.
    float target = slideOutDirection == SlideDirection::Down ? p.y - height : p.y + height;
    isAnimating_ = true;
    engine::Ref<PopupSlideInAnimator> self(this);
    Tween::LocalMove(body, {p.x, target, p.z}, hideDuration)
        .SetEase(Ease::OutSine)
        .OnComplete([self, callback] {
            if (self) self->isAnimating_ = false;
            Run(callback);
        });
    Tween::Fade(bg, 0, hideDuration);
}

// ---------------- pop ----------------

void PopupPopAnimator::SetCamera(engine::Camera* camera) {
    // With null, Show falls back to the main camera.
    camera_ = camera;
}

void PopupPopAnimator::SetupTailAndPivot(Vector3 worldPos, const engine::Camera* camera) {
    // A forced area takes precedence; Invalid means that the area is worked out from the target's
    // position on screen.
    ScreenArea area = forcedScreenArea_ != ScreenArea::Invalid
                          ? forcedScreenArea_
                          : Runtime::Utils::ScreenHelper::GetScreenAreaForPoint(worldPos, camera);
    float width = 0, height = 0;
    // The first tail is measured for all four sides, in world units. If it is missing or has no
    // RectTransform, the offsets stay 0.
    auto* tailRect =
        tails[0] ? dynamic_cast<engine::RectTransform*>(tails[0]->transform()) : nullptr;
    if (tailRect) {
        Vector3 corners[4];
        tailRect->GetWorldCorners(corners);
        width = corners[2].x - corners[0].x;
        height = corners[2].y - corners[0].y;
    }
    int tail = 0;
    engine::Vector2 pivot;
    switch (area) {
        case ScreenArea::BottomLeft:
        case ScreenArea::MiddleLeft:
        case ScreenArea::TopLeft:
            // A target on the left gets a popup to its right: the pivot sits on the popup's left
            // edge and the offset leaves room for the tail. With a tail 0.4 wide, the popup moves
            // 0.4 along x. The other cases mirror this for their own edge.
            tail = 0, pivot = {0, 0.5f}, offset_ = {width, 0, 0};
            break;
        case ScreenArea::MiddleBottom:
        // The centre is treated like the bottom, so the popup stands above its target.
        case ScreenArea::Middle:
            tail = 3, pivot = {0.5f, 0}, offset_ = {0, height, 0};
            break;
        case ScreenArea::BottomRight:
        case ScreenArea::MiddleRight:
        case ScreenArea::TopRight:
            tail = 2, pivot = {1, 0.5f}, offset_ = {-width, 0, 0};
            break;
        case ScreenArea::MiddleTop:
            tail = 1, pivot = {0.5f, 1}, offset_ = {0, -height, 0};
            break;
        default:
            // An unlisted area leaves the tails, the pivot and the previous offset as they were.
            return;
    }
    for (int i = 0; i < 4; ++i)
        if (tails[i]) tails[i]->SetActive(i == tail);
    // Show sets rectTransform_ before calling this; without it the pivot is left alone.
    if (rectTransform_) rectTransform_->SetPivot(pivot);
}

void PopupPopAnimator::Show(std::function<void()> callback) {
    rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
    const engine::Camera* camera = camera_ ? camera_.get() : engine::Camera::main();
    // Must precede the positioning below, which uses the offset_ computed here.
    SetupTailAndPivot(targetWorldPosition_, camera);
    engine::Transform* t = transform();
    Tween::KillTweensOf(t, TweenProperty::Scale);
    t->SetPosition(targetWorldPosition_ + offset_);
    t->SetLocalScale({0.1f, 0.1f, 0.1f});
    isAnimating_ = true;
    // Three chained stages squash and stretch the popup: tall and narrow until 0.2 seconds, wide
    // and low until 0.3, then its normal size at 0.35. The delays keep them in sequence, and the
    // last one reports completion.
    Tween::Scale(t, Vector3{0.9f, 1.1f, 1}, 0.2f).SetEase(Ease::OutSine);
    Tween::Scale(t, Vector3{1.05f, 0.95f, 1}, 0.1f).SetDelay(0.2f).SetEase(Ease::InSine);
    engine::Ref<PopupPopAnimator> self(this);
    Tween::Scale(t, Vector3{1, 1, 1}, 0.05f)
        .SetDelay(0.3f)
        .SetEase(Ease::InOutCubic)
        .OnComplete([self, callback] {
            Run(callback);
            if (self) self->isAnimating_ = false;
        });
}

void PopupPopAnimator::Hide(std::function<void()> callback) {
    engine::Transform* t = transform();
    Tween::KillTweensOf(t, TweenProperty::Scale);
    isAnimating_ = true;
    engine::Ref<PopupPopAnimator> self(this);
    Tween::Scale(t, 0.01f, 0.2f).SetEase(Ease::InCubic).OnComplete([self, callback] {
        if (self) self->isAnimating_ = false;
        Run(callback);
    });
    // The fade is an extra that runs as long as the shrinking; without a CanvasGroup the popup
    // only shrinks, and completion depends on the scale tween alone.
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        Tween::KillTweensOf(group, TweenProperty::Alpha);
        Tween::Fade(group, 0, 0.2f);
    }
}

}  // namespace Kestrova
