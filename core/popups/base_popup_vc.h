#pragma once
// The base of every popup.
//
// A popup template's root carries the popup component (a subclass), a CanvasGroup and usually
// an IPopupAnimator component; its full-screen background image carries a PointerEventTrigger.
// The usual order of calls:
//
//   auto* popup = controller->Create<MessagePopupVC>();  // created transparent
//   popup->Setup(...);                                   // the subclass calls SetupPopup
//   popup->Show(nullptr);
//   popup->SetHideOnBgTapEnabled(true);
//
// Hide runs once: a popup that is already hiding ignores further calls. Without an animator a
// popup shows and hides at once. Main thread only.

#include <functional>

#include "core/popups/popup_animator.h"
#include "engine/core/engine.h"

namespace engine {
class Image;
}

namespace Kestrova {

class PointerEventTrigger;

class BasePopupVC : public engine::Component {
  public:
    using PopupWillHide = std::function<void(BasePopupVC*)>;
    using PopupDidHide = std::function<void(BasePopupVC*)>;
    // Raised for every popup when its hide starts and when it has ended, to the subscribers in
    // the order they subscribed.
    static inline engine::Event<BasePopupVC*> PopupWillHideEvent;
    static inline engine::Event<BasePopupVC*> PopupDidHideEvent;

    // Set by the template builder: the full-screen background behind the popup body.
    engine::Ref<engine::Image> popupBg;

    bool HideOnBgTapEnabled() const { return hideOnBgTapEnabled_; }
    bool IsAnimating() const;
    bool IsHiding() const { return hiding_; }

    // Makes a new popup transparent until it is set up. Subclasses that override it call it.
    void Awake() override;
    void FixedUpdate() override;

    // Without an animator given, takes the IPopupAnimator component of the popup's object.
    void SetupPopup(std::function<void()> hideCallback, IPopupAnimator* popupAnimator = nullptr);
    void Show(std::function<void()> showCallback);
    // Will-hide event and callback, the animation, then did-hide event and callback and the
    // popup's destruction.
    void Hide();
    void DestroyPopup();

    // Whether a background tap or the back key may close the popup. Returns the popup.
    BasePopupVC* SetHideOnBgTapEnabled(bool hideOnBgTap);
    void SetWillHideCallback(std::function<void()> callback) {
        willHideCallback_ = std::move(callback);
    }
    void SetInstantiatedWithAddressables(bool instantiated) {
        instantiatedWithAddressables_ = instantiated;
    }
    // Hides the popup once `seconds` of physics steps have passed; any Hide cancels it.
    void ScheduleAutohideAfter(float seconds);
    // Whether the popup's own image and its background take pointer hits.
    void SetPopupBgTouchInterceptEnabled(bool intercept);
    // Alpha 0 or 1 on the popup's CanvasGroup.
    void SetInvisible(bool invisible);
    // Lets taps on the background close the popup (once, however often it is called).
    void AddBgTapEvent();
    // Hides the popup when closing by tap is allowed; for a control to bind.
    void PopupBgTapped();

  private:
    IPopupAnimator* Animator() const { return animatorOwner_ ? popupAnimator_ : nullptr; }
    void FinishHide();

    std::function<void()> didHideCallback_;
    std::function<void()> willHideCallback_;
    IPopupAnimator* popupAnimator_ = nullptr;
    engine::Ref<engine::Component> animatorOwner_;
    bool hideOnBgTapEnabled_ = false;
    float showDuration_ = 0;
    bool autohideEnabled_ = false;
    float hideAfterSeconds_ = 0;
    bool instantiatedWithAddressables_ = false;
    bool hiding_ = false;
    engine::Ref<PointerEventTrigger> bgTrigger_;
    int bgTapToken_ = 0;
};

}  // namespace Kestrova
