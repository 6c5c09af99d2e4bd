#pragma once
// How a popup comes onto the screen and leaves it. Implemented by components on the popup's
// own object; each calls its callback when its animation has ended.

#include <functional>

namespace Kestrova {

class IPopupAnimator {
  public:
    virtual ~IPopupAnimator() = default;
    virtual void Show(std::function<void()> callback) = 0;
    virtual void Hide(std::function<void()> callback) = 0;
    virtual bool IsAnimating() const = 0;
};

}  // namespace Kestrova
