#pragma once
// The platform's tracking-consent question. Only the iPhone asks the user; every other platform
// answers NotDetermined at once. The dialog is behind an interface; the default one is the
// desktop stand-in. Main thread only.
//
//   AppTrackingConsentManager::AskForAppTrackingConsent([](int status) { ... });
//   co_await AppTrackingConsentManager::AskForAppTrackingConsentAsync();
//   component->StartRoutine(AppTrackingConsentManager::AskForAppTrackingConsent());

#include <functional>
#include <memory>

#include "core/ads/task.h"
#include "engine/core/routine.h"

namespace Kestrova::Runtime::Services {

// Asks the platform and calls `answer` once with a status number, now or later.
class IAppTrackingConsentDialog {
  public:
    virtual ~IAppTrackingConsentDialog() = default;
    virtual void Request(std::function<void(int status)> answer) = 0;
};

// Answers as the desktop and Android do: NotDetermined at once. Counts the questions.
class DummyAppTrackingConsentDialog : public IAppTrackingConsentDialog {
  public:
    void Request(std::function<void(int status)> answer) override;
    int requestCount() const { return requestCount_; }

  private:
    int requestCount_ = 0;
};

class AppTrackingConsentManager {
  public:
    enum class AppTrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    // The native library behind the iPhone's prompt; not loaded on the other platforms.
    static constexpr const char* dll = "ZubAppTrackingConsent";

    static AppTrackingStatus CurrentAppTrackingStatus() {
        return static_cast<AppTrackingStatus>(s_currentStatus);
    }

    // Null restores the desktop stand-in.
    static void SetDialog(std::shared_ptr<IAppTrackingConsentDialog> dialog);
    static IAppTrackingConsentDialog& Dialog();

    // Keeps the answer as the current status and passes it on. A number outside the enum is
    // logged and taken as NotDetermined.
    static void AskForAppTrackingConsent(std::function<void(int status)> callback);
    static Task<int> AskForAppTrackingConsentAsync();
    // Asks, logs the answer and ends once it has come.
    static engine::Routine AskForAppTrackingConsent();

  private:
    static inline int s_currentStatus = 0;
};

}  // namespace Kestrova::Runtime::Services
