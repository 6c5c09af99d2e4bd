#pragma once
// The user's consent answers kept across runs: the age, the accepted app policy and the
// consent to targeted adverts. Every write is flushed at once. Main thread only.
//
//   AppPolicyService service(std::make_shared<PlayerPrefsSaveService>());
//   service.Initialize(0);
//   if (!service.UserHasProvidedAge()) ...  // show the age popup

#include <memory>
#include <string_view>

#include "core/persistence/save_service.h"

namespace Kestrova::Runtime::Services {

class AppPolicyService {
  public:
    static constexpr std::string_view K_userAge = "VTR_userAge";
    static constexpr std::string_view K_appPolicyAccepted = "VTR_appPolicyAccepted";
    static constexpr std::string_view K_hasTargetedAdsConsent = "VTR_hasTargetedAdsConsent";
    static constexpr int kChildAgeLimit = 14;

    // Without a save service (logged) the answers live in memory only.
    explicit AppPolicyService(std::shared_ptr<ISaveService> saveService);

    bool AppPolicyAccepted() const { return appPolicyAccepted_; }
    // The default given to Initialize until an age is stored.
    int UserAge() const { return userAge_; }
    bool HasTargetedAdsConsent() const { return hasTargetedAdsConsent_; }
    bool UserIsChild() const { return userAge_ < kChildAgeLimit; }
    // Reads the store: a default age never stored does not count.
    bool UserHasProvidedAge() const;

    void Initialize(int defaultAge);
    // Ages outside 1 to 99 are ignored.
    void SetUserAge(int age);
    // Writes only when the value changes.
    void SetAdsConsent(bool hasConsent);
    // Writes every time.
    void AcceptAppPolicy();

  private:
    std::shared_ptr<ISaveService> saveService_;
    bool appPolicyAccepted_ = false;
    int userAge_ = 0;
    bool hasTargetedAdsConsent_ = false;
};

// The process-wide service over the preference store, made on first use (one per running
// engine, so a restart reads the store again) and initialised with default age 0.
class AppPolicyManager {
  public:
    static AppPolicyManager& Instance();

    bool AppPolicyAccepted() const { return appPolicyService_.AppPolicyAccepted(); }
    int Age() const { return appPolicyService_.UserAge(); }
    bool HasTargetedAdsConsent() const { return appPolicyService_.HasTargetedAdsConsent(); }
    void SetAdsConsent(bool hasConsent) { appPolicyService_.SetAdsConsent(hasConsent); }
    void SetUserAge(int age) { appPolicyService_.SetUserAge(age); }
    bool UserIsChild() const { return appPolicyService_.UserIsChild(); }
    bool UserHasProvidedAge() const { return appPolicyService_.UserHasProvidedAge(); }
    void AcceptAppPolicy() { appPolicyService_.AcceptAppPolicy(); }

  private:
    AppPolicyManager();
    AppPolicyService appPolicyService_;
};

}  // namespace Kestrova::Runtime::Services
