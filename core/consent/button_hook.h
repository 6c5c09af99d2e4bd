#pragma once
// One listener on a button's click: hooking again replaces it, and it is removed when the hook
// is destroyed, so a popup set up twice reacts once.

#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace Kestrova::Runtime::Services {

class ButtonHook {
  public:
    ButtonHook() = default;
    ButtonHook(const ButtonHook&) = delete;
    ButtonHook& operator=(const ButtonHook&) = delete;
    ~ButtonHook() { Unhook(); }

    // Returns false (nothing hooked) without a button.
    bool Hook(engine::Button* button, std::function<void()> onClick) {
        Unhook();
        if (!button) return false;
        button_ = button;
        token_ = button->onClick.AddListener(std::move(onClick));
        return true;
    }
    void Unhook() {
        if (button_) button_->onClick.RemoveListener(token_);
        button_.reset();
        token_ = 0;
    }

  private:
    engine::Ref<engine::Button> button_;
    int token_ = 0;
};

}  // namespace Kestrova::Runtime::Services
