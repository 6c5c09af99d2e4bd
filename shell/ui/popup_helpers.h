#pragma once
// Small pieces the shell's popups share.

#include <functional>

#include "core/popups/base_popup_vc.h"

namespace Shell {

// Runs the callback if set, clearing it first, so it runs at most once.
inline void InvokeOnce(std::function<void()>& callback) {
    if (!callback) return;
    auto once = std::move(callback);
    callback = nullptr;
    once();
}

// Lets a background tap close the popup and shows it; returns it.
template <class TPopup>
TPopup* ShowClosableByTap(TPopup* popup) {
    popup->SetHideOnBgTapEnabled(true);
    popup->Show(nullptr);
    return popup;
}

}  // namespace Shell
