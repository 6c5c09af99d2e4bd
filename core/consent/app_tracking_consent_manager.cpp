/*
 * Puts the tracking question to a replaceable dialog and keeps the latest answer as the current
 * status. The task form and the routine form both go through the callback form, so the range check
 * and the storing happen in one place. The dialog in use is a function-local static handed out by
 * reference, which lets SetDialog replace it.
 */
#include "core/consent/app_tracking_consent_manager.h"

#include "engine/core/log.h"

namespace Kestrova::Runtime::Services {

namespace {

std::shared_ptr<IAppTrackingConsentDialog>& CurrentDialog() {
    static std::shared_ptr<IAppTrackingConsentDialog> dialog =
        std::make_shared<DummyAppTrackingConsentDialog>();
    return dialog;
}

}  // namespace

void DummyAppTrackingConsentDialog::Request(std::function<void(int status)> answer) {
    ++requestCount_;
    if (answer)
        answer(static_cast<int>(AppTrackingConsentManager::AppTrackingStatus::NotDetermined));
}

void AppTrackingConsentManager::SetDialog(std::shared_ptr<IAppTrackingConsentDialog> dialog) {
    CurrentDialog() =
        dialog ? std::move(dialog) : std::make_shared<DummyAppTrackingConsentDialog>();
}

IAppTrackingConsentDialog& AppTrackingConsentManager::Dialog() {
    return *CurrentDialog();
}

void AppTrackingConsentManager::AskForAppTrackingConsent(std::function<void(int status)> callback) {
    // Held for the call: the dialog may be replaced while it answers.
    std::shared_ptr<IAppTrackingConsentDialog> dialog = CurrentDialog();
    dialog->Request([callback = std::move(callback)](int status) {
        // Valid numbers are 0 to 3, so 3 passes unchanged while 4 or -1 becomes 0.
        if (status < 0 || status > static_cast<int>(AppTrackingStatus::Authorized)) {
            engine::Log::Warning(engine::Format(
                "AppTrackingConsentManager : Unknown tracking status {0}; taken as NotDetermined",
                status));
            status = 0;
        }
        // Stored first, so a callback that reads CurrentAppTrackingStatus sees the new answer.
        s_currentStatus = status;
        if (callback) callback(status);
    });
}

Task<int> AppTrackingConsentManager::AskForAppTrackingConsentAsync() {
    Task<int> task;
    // The captured copy and the returned task share one state, so the answer reaches the caller.
    AskForAppTrackingConsent([task](int status) mutable { task.TrySetResult(status); });
    return task;
}

engine::Routine AppTrackingConsentManager::AskForAppTrackingConsent() {
    // Shared with the callback, because the answer may come after the routine is gone. An answer
    // given at once ends the loop before it waits a frame.
    auto answered = std::make_shared<bool>(false);
    AskForAppTrackingConsent([answered](int status) {
        engine::Log::Info(engine::Format("app tracking consent status: {0}", status));
        *answered = true;
    });
    while (!*answered) co_await engine::NextFrame{};
}

}  // namespace Kestrova::Runtime::Services
