/*
 * Runs a popup's life from transparent creation through setup, showing and hiding to destruction.
 * SetupPopup must come before Show, since it finds the animator, connects the background tap and
 * makes the popup visible. Taps and the autohide timer both end in Hide, which raises the
 * will-hide notices and hands FinishHide to the animator as its completion. Events and callbacks
 * may destroy the popup, so the hide path checks a Ref to itself after them.
 */
#include "core/popups/base_popup_vc.h"

#include "core/ui/pointer_event_trigger.h"
#include "engine/assets/addressables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace Kestrova {

void BasePopupVC::Awake() {
    SetInvisible(true);
}

void BasePopupVC::FixedUpdate() {
    if (!autohideEnabled_) return;
    // Counts fixed steps: with a step of 0.02 and a limit of 1 second, the popup hides after about
    // 50 steps. A limit of 0 hides it on the next step.
    showDuration_ += engine::Time::fixedDeltaTime();
    if (hideAfterSeconds_ <= showDuration_) {
        autohideEnabled_ = false;
        Hide();
    }
}

bool BasePopupVC::IsAnimating() const {
    IPopupAnimator* animator = Animator();
    return animator && animator->IsAnimating();
}

void BasePopupVC::SetupPopup(std::function<void()> hideCallback, IPopupAnimator* popupAnimator) {
    if (!popupAnimator) popupAnimator = GetComponent<IPopupAnimator>();
    // The interface pointer cannot tell when its object is destroyed. The component behind it is
    // kept in a Ref, and Animator() gives null once that component is gone.
    auto* owner = dynamic_cast<engine::Component*>(popupAnimator);
    if (popupAnimator && !owner) {
        engine::Log::Error(
            "BasePopupVC : The popup animator must be a component; the popup will not animate");
        popupAnimator = nullptr;
    }
    didHideCallback_ = std::move(hideCallback);
    popupAnimator_ = popupAnimator;
    animatorOwner_ = owner;
    AddBgTapEvent();
    SetInvisible(false);
}

void BasePopupVC::Show(std::function<void()> showCallback) {
    if (IPopupAnimator* animator = Animator()) {
        animator->Show(std::move(showCallback));
        return;
    }
    engine::Log::Warning(
        engine::Format("BasePopupVC : No popup animator on {0}; it shows without animation",
                       gameObject()->name()));
    if (showCallback) showCallback();
}

void BasePopupVC::Hide() {
    if (hiding_) return;
    // Set before any notice goes out, so a subscriber that calls Hide again returns at the top. It
    // is never reset, so a popup hides once.
    hiding_ = true;
    engine::Ref<BasePopupVC> self(this);
    PopupWillHideEvent.Invoke(this);
    if (self && willHideCallback_) willHideCallback_();
    if (!self) return;
    autohideEnabled_ = false;
    // The animation may outlast the popup; if the popup is destroyed first, no did-hide notice
    // follows.
    auto done = [self] {
        if (self) self->FinishHide();
    };
    if (IPopupAnimator* animator = Animator()) {
        animator->Hide(done);
    } else {
        done();
    }
}

void BasePopupVC::FinishHide() {
    engine::Ref<BasePopupVC> self(this);
    PopupDidHideEvent.Invoke(this);
    if (self && didHideCallback_) {
        // Runs a copy, because a callback that destroys the popup would otherwise destroy the
        // function while it is running.
        auto callback = didHideCallback_;
        callback();
    }
    if (self) DestroyPopup();
}

void BasePopupVC::DestroyPopup() {
    // When the release does not succeed, the object is destroyed the ordinary way. Calling this
    // directly skips the hide events and callbacks.
    if (instantiatedWithAddressables_ && engine::Addressables::ReleaseInstance(gameObject()))
        return;
    engine::Destroy(gameObject());
}

BasePopupVC* BasePopupVC::SetHideOnBgTapEnabled(bool hideOnBgTap) {
    hideOnBgTapEnabled_ = hideOnBgTap;
    return this;
}

void BasePopupVC::ScheduleAutohideAfter(float seconds) {
    hideAfterSeconds_ = seconds;
    // Scheduling again restarts the count with the new limit.
    showDuration_ = 0;
    autohideEnabled_ = true;
}

void BasePopupVC::SetPopupBgTouchInterceptEnabled(bool intercept) {
    if (auto* image = GetComponent<engine::Image>()) image->SetRaycastTarget(intercept);
    if (popupBg) popupBg->SetRaycastTarget(intercept);
}

void BasePopupVC::SetInvisible(bool invisible) {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::Error("Failed to find canvas group on the popup");
        return;
    }
    group->SetAlpha(invisible ? 0.0f : 1.0f);
}

void BasePopupVC::AddBgTapEvent() {
    PointerEventTrigger* trigger = popupBg ? popupBg->GetComponent<PointerEventTrigger>() : nullptr;
    if (!trigger) {
        engine::Log::Error("eventTrigger not set on popup bg image");
        return;
    }
    // The same trigger is bound once only. If the background has changed, the old listener is
    // removed first, so taps on the former image no longer close this popup.
    if (bgTrigger_ == trigger) return;
    if (bgTrigger_) bgTrigger_->onPointerClick.RemoveListener(bgTapToken_);
    bgTrigger_ = trigger;
    bgTapToken_ = trigger->onPointerClick.AddListener(
        this, [this](engine::PointerEventData&) { PopupBgTapped(); });
}

void BasePopupVC::PopupBgTapped() {
    if (hideOnBgTapEnabled_) Hide();
}

}  // namespace Kestrova
