/*
 * Holds the consent answers in memory and writes them through a save service when there is one.
 * Initialize loads the stored answers, so it has to run before the getters can reflect them; the
 * setters update memory first, then write the key and save. The process-wide manager wraps one
 * such service over the preference store and initialises it in its constructor.
 */
#include "core/consent/app_policy_service.h"

#include "core/ads/engine_wide.h"
#include "engine/core/log.h"

namespace Kestrova::Runtime::Services {

AppPolicyService::AppPolicyService(std::shared_ptr<ISaveService> saveService)
    : saveService_(std::move(saveService)) {
    if (!saveService_)
        engine::Log::Error("AppPolicyService : No save service; the answers will not be kept");
}

bool AppPolicyService::UserHasProvidedAge() const {
    // Here 0 means that nothing is stored; SetUserAge refuses 0, so it cannot write that value
    // itself.
    return saveService_ && saveService_->GetInt(K_userAge, 0) != 0;
}

void AppPolicyService::Initialize(int defaultAge) {
    if (!saveService_) {
        userAge_ = defaultAge;
        return;
    }
    userAge_ = saveService_->GetInt(K_userAge, defaultAge);
    appPolicyAccepted_ = saveService_->GetBool(K_appPolicyAccepted, false);
    hasTargetedAdsConsent_ = saveService_->GetBool(K_hasTargetedAdsConsent, false);
}

void AppPolicyService::SetUserAge(int age) {
    if (age < 1 || age > 99) return;
    userAge_ = age;
    if (!saveService_) return;
    saveService_->SetInt(K_userAge, age);
    saveService_->Save();
}

void AppPolicyService::SetAdsConsent(bool hasConsent) {
    if (hasConsent == hasTargetedAdsConsent_) return;
    hasTargetedAdsConsent_ = hasConsent;
    if (!saveService_) return;
    saveService_->SetBool(K_hasTargetedAdsConsent, hasConsent);
    saveService_->Save();
}

void AppPolicyService::AcceptAppPolicy() {
    appPolicyAccepted_ = true;
    if (!saveService_) return;
    saveService_->SetBool(K_appPolicyAccepted, true);
    saveService_->Save();
}

AppPolicyManager& AppPolicyManager::Instance() {
    // The constructor is private and out of reach of std::make_unique, hence the plain new inside
    // a member's lambda.
    return EngineWide<AppPolicyManager>(
        [] { return std::unique_ptr<AppPolicyManager>(new AppPolicyManager()); });
}

AppPolicyManager::AppPolicyManager()
    : appPolicyService_(std::make_shared<PlayerPrefsSaveService>()) {
    // Until an age is stored the age is 0, which is below the limit of 14, so UserIsChild answers
    // true.
    appPolicyService_.Initialize(0);
}

}  // namespace Kestrova::Runtime::Services
