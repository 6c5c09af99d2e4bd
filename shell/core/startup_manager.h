#pragma once
// Brings the app up on the splash scene: prepares the consent service and the tweens, makes the
// manager objects from their templates, then runs the eleven start-up steps one after another,
// reporting each finished step, before it marks itself ready, opens the first screen and
// announces the end.
//
//   int token = Shell::StartupManager::InitializationStepIndexDidDone.Add([](int i) { ... });
//   startupObject->SetActive(true);     // its Start runs the sequence once
//
// Step 0 platform, 1 localization, 2 settings, 3 game data, 4 policy and age popups, 5 tracking
// consent, 6 cloud SDK, 7 consent-dependent managers, 8 analytics, 9 ads, 10 remote
// configuration. Only the popups wait for the user without a limit; the cloud SDK and remote
// configuration steps have time-outs. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ads/ads_manager.h"
#include "core/consent/app_policy_service.h"
#include "core/consent/button_hook.h"
#include "core/popups/base_popup_vc.h"
#include "core/popups/popups_controller.h"
#include "shell/core/scenes_helper.h"
#include "shell/core/singleton_stagelet.h"

namespace Shell {

using Kestrova::Runtime::Services::AppPolicyService;

class Initializer {
public:
    virtual ~Initializer() = default;
    virtual engine::Routine Initialize() = 0;
};

class IStepByStepInitializer {
public:
    virtual ~IStepByStepInitializer() = default;
};

// Runs its routines in order; each step starts after the previous one ended and its index was
// reported.
class StepByStepInitializer : public Initializer, public IStepByStepInitializer {
public:
    explicit StepByStepInitializer(std::vector<engine::Routine> steps);

    engine::Routine Initialize() override;
    virtual int StepsCount() const { return _stepsCount; }
    virtual int SubscribeAllStepsDidDone(std::function<void()> handler) { return AllStepsDidDone.Add(std::move(handler)); }
    virtual void UnsubscribeAllStepsDidDone(int token) { AllStepsDidDone.Remove(token); }
    virtual int SubscribeStepIndexDidDone(std::function<void(int)> handler) {
        return StepIndexDidDone.Add(std::move(handler));
    }
    virtual void UnsubscribeStepIndexDidDone(int token) { StepIndexDidDone.Remove(token); }

    engine::Event<> AllStepsDidDone;
    engine::Event<int> StepIndexDidDone;

private:
    std::vector<engine::Routine> _initializationSteps;
    int _stepsCount = 0;
};

// The privacy-policy popup of the policy step.
class CustomPrivacyPolicyPopupVC : public Kestrova::BasePopupVC {
public:
    // Set by the template builder.
    engine::Ref<engine::Button> _acceptButton;
    engine::Ref<engine::Button> _policyButton;
    engine::Ref<engine::Button> _termsButton;

    // Accept calls back and hides; the link buttons open their link after 0.2 s.
    CustomPrivacyPolicyPopupVC* Setup(std::string appPolicyLink, std::string appTermsLink,
                                      std::function<void()> acceptedCallBack);

private:
    static engine::Routine OpenLinkLater(std::string link);
    Kestrova::Runtime::Services::ButtonHook _acceptHook;
    Kestrova::Runtime::Services::ButtonHook _policyHook;
    Kestrova::Runtime::Services::ButtonHook _termsHook;
};

class YandexGameManagerInitializer : public Initializer {
public:
    engine::Routine Initialize() override;
};

class ShowPolicyAndAgesPopupsInitializer : public Initializer {
public:
    ShowPolicyAndAgesPopupsInitializer(AppPolicyService* appPolicyService,
                                       engine::Ref<Kestrova::PopupsController> popupsController)
        : _appPolicyService(appPolicyService), _popupsController(std::move(popupsController)) {}
    engine::Routine Initialize() override;

private:
    AppPolicyService* _appPolicyService;
    engine::Ref<Kestrova::PopupsController> _popupsController;
};

class AskForAppTrackingConsentInitializer : public Initializer {
public:
    engine::Routine Initialize() override;
};

class FirebaseManagerInitializer : public Initializer {
public:
    explicit FirebaseManagerInitializer(float timeOut) : _timeOut(timeOut) {}
    engine::Routine Initialize() override;

private:
    float _timeOut;
};

class AnalyticsInitializer : public Initializer {
public:
    explicit AnalyticsInitializer(AppPolicyService* appPolicyService) : _appPolicyService(appPolicyService) {}
    engine::Routine Initialize() override;

private:
    AppPolicyService* _appPolicyService;
};

class RemoteConfigInitializer : public Initializer {
public:
    explicit RemoteConfigInitializer(float firebaseRemoteConfigActivationTimeOut)
        : _firebaseRemoteConfigActivationTimeOut(firebaseRemoteConfigActivationTimeOut) {}
    engine::Routine Initialize() override;
    engine::Routine EnableRemoteConfigOrTimeOut();

private:
    float _firebaseRemoteConfigActivationTimeOut;
};

class StartupManager : public SingletonStagelet<StartupManager> {
public:
    static inline engine::Event<> InitializationDidFinished;
    // Handlers present when the sequence begins hear this run's steps.
    static inline engine::Event<int> InitializationStepIndexDidDone;

    // Set by the scene builder.
    engine::Ref<Kestrova::PopupsController> _popupsController;
    std::vector<engine::Template> _managerTemplates;
    // Entries that are not set are skipped.
    std::vector<engine::Template> _consentDependentTemplates;
    int maxSimultaneousTweens = 200;
    float _firebaseRemoteConfigActivationTimeOut = 3;
    // Seconds of the engine's real time the cloud SDK step waits for an SDK that never answers.
    float _firebaseInitializationTimeOut = 10;
    ScenesHelper::SceneType _sceneToOpen = ScenesHelper::SceneType::None;
    // The ads step's provider; null starts the one the app config describes.
    std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> _adsProvider;

    StartupManager();

    void Start() override;
    engine::Routine Initialize() override;
    bool IsInitialized() override { return _isInitialized; }
    engine::Routine WaitForInitialized() override;

    // The published step count: one more than the runner's eleven steps, so a line divided by it
    // would stop short of full; the splash divides by StepsCount().
    static constexpr int InitializationStepsCount() { return 12; }
    // The runner's count once the sequence has begun, else InitializationStepsCount().
    int StepsCount() const;
    AppPolicyService& appPolicyService() { return *_appPolicyService; }

private:
    engine::Routine InstantiateConsentDependentManagers();
    engine::Routine InitializeAds();
    void OnInitializationFinished();

    std::unique_ptr<AppPolicyService> _appPolicyService;
    std::unique_ptr<StepByStepInitializer> _stepByStepInitializer;
    std::vector<std::unique_ptr<Initializer>> _steps;
    bool _isInitialized = false;
    bool _started = false;
};

}  // namespace Shell
