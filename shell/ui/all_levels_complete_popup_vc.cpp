/*
 * Keeps the main menu callback for its button and opens the store link from the other button
 * through a short delayed routine.
 */
#include "shell/ui/all_levels_complete_popup_vc.h"

#include <string>

#include "engine/platform/application.h"
#include "shell/core/settings_manager.h"
#include "shell/ui/popup_helpers.h"

namespace Shell {

namespace {

// The address is taken by value so that the coroutine owns its copy; a reference could dangle once
// the caller's temporary is gone during the wait.
engine::Routine OpenUrlAfterDelay(std::string url) {
    co_await engine::WaitForSeconds(0.2f);
    engine::Application::OpenURL(url);
}

}  // namespace

AllLevelsCompletePopupVC* AllLevelsCompletePopupVC::Setup(std::function<void()> mmBtnTappedCallback) {
    SetupPopup(nullptr);
    _mmBtnTappedCallback = std::move(mmBtnTappedCallback);
    return this;
}

void AllLevelsCompletePopupVC::MainMenuBtnTapped() { InvokeOnce(_mmBtnTappedCallback); }

void AllLevelsCompletePopupVC::WriteBtnTapped() {
    SettingsManager* settings = SettingsManager::Instance();
    // The link comes from the settings manager, so without one the tap is logged and nothing
    // opens.
    if (!settings) {
        engine::Log::Error("AllLevelsCompletePopupVC : No settings manager for the store link");
        return;
    }
    StartRoutine(OpenUrlAfterDelay(settings->GetStoreLink()));
}

}  // namespace Shell
