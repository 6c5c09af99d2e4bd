#pragma once
// The popup animators: components on a popup's own object that implement IPopupAnimator.
// A show calls its callback before it clears IsAnimating; a hide clears it first. Starting a
// show or a hide cuts off the animator's running tweens, so the last call decides.

#include <array>
#include <memory>

#include "core/popups/popup_animator.h"
#include "core/sound/sound_config.h"
#include "core/utils/screen_helper.h"
#include "engine/core/engine.h"
#include "engine/tween/ease.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
}  // namespace engine

namespace Kestrova {

// The body grows from nothing and shrinks back.
class PopupScaleAnimator : public engine::Component, public IPopupAnimator {
  public:
    // Set by the template builder.
    engine::Ref<engine::RectTransform> popupBody;
    float showDuration = 0.4f;
    float hideDuration = 0.2f;
    engine::Ease showEaseType = engine::Ease::InOutBack;
    engine::Ease hideEaseType = engine::Ease::InOutBack;
    // Played when the show starts.
    std::shared_ptr<Rezuvoro::Managers::Sounds::SoundConfig> scaleSoundEffectConfig;

    void Show(std::function<void()> callback) override;
    void Hide(std::function<void()> callback) override;
    bool IsAnimating() const override { return isAnimating_; }

  private:
    bool isAnimating_ = false;
};

// The body slides in vertically, overshooting a little, over a fading dark background.
class PopupSlideInAnimator : public engine::Component, public IPopupAnimator {
  public:
    enum class SlideDirection { Up = 0, Down = 1 };

    // Set by the template builder.
    float showDuration = 0.4f;
    float hideDuration = 0.2f;
    engine::Ref<engine::Image> popupDarkBg;
    engine::Ref<engine::GameObject> popupBody;
    // Overshoot as a share (0 to 1) of the start height.
    float overslideY = 0.1f;
    SlideDirection slideInDirection = SlideDirection::Up;
    SlideDirection slideOutDirection = SlideDirection::Down;
    std::shared_ptr<Rezuvoro::Managers::Sounds::SoundConfig> slideInSoundEffectConfig;

    void Show(std::function<void()> callback) override;
    void Hide(std::function<void()> callback) override;
    bool IsAnimating() const override { return isAnimating_; }

  private:
    bool isAnimating_ = false;
};

// A speech bubble that pops up beside a world point, its tail pointing at it.
class PopupPopAnimator : public engine::Component, public IPopupAnimator {
  public:
    using ScreenArea = Runtime::Utils::ScreenHelper::ScreenArea;

    // Set by the template builder: tails on the left, top, right and bottom edge, inactive.
    std::array<engine::Ref<engine::GameObject>, 4> tails;

    void SetTargetWorldPosition(engine::Vector3 position) { targetWorldPosition_ = position; }
    // Without one the main camera is used.
    void SetCamera(engine::Camera* camera);
    // Invalid: the area follows from the point.
    void SetForcedScreenArea(ScreenArea area) { forcedScreenArea_ = area; }
    engine::Vector3 offset() const { return offset_; }

    // Shows the one tail that points from the bubble towards the point's screen third, and
    // sets the pivot and offset that keep the bubble on the screen's side of it.
    void SetupTailAndPivot(engine::Vector3 worldPos, const engine::Camera* camera);

    void Show(std::function<void()> callback) override;
    void Hide(std::function<void()> callback) override;
    bool IsAnimating() const override { return isAnimating_; }

  private:
    engine::Vector3 targetWorldPosition_;
    engine::Vector3 offset_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::RectTransform> rectTransform_;
    ScreenArea forcedScreenArea_ = ScreenArea::Invalid;
    bool isAnimating_ = false;
};

}  // namespace Kestrova
