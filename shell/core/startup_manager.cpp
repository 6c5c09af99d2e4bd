/*
 * Turns start-up into one list of engine::Routine steps that StepByStepInitializer awaits in turn,
 * so a step can build on what the earlier ones left behind. StartupManager fills that list and
 * owns both the Initializer objects and the AppPolicyService they point to. The popups store the
 * user's answers in that service, and the analytics and ads steps are handed it later. App
 * settings come from SettingsManager, with defaults while it is absent. A missing manager or
 * popup, or a cloud service that does not answer in time, is logged and passed over so that the
 * sequence still reaches its end.
 */
#include "shell/core/startup_manager.h"

#include "core/cloud/firebase_manager.h"
#include "core/consent/age_popup_vc.h"
#include "core/persistence/save_service.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/tween/tween.h"
#include "shell/core/analytics_helper.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "shell/core/settings_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using Rezuvoro::Managers::ZubFirebase::FirebaseManager;

// Must match the name of the splash scene: with any other scene active,
// ShowPolicyAndAgesPopupsInitializer ends at once and asks nothing.
constexpr const char* kSplashSceneName = "SplashScene";

// Runs a manager's Initialize routine; a missing manager is logged and skipped.
template <class T>
engine::Routine ManagerStep(const char* managerName) {
    T* manager = T::Instance();
    // A null instance ends only this step. The runner still reports its index and goes on, so the
    // numbers of the later steps keep their meaning.
    if (!manager) {
        Log::Error(Format("StartupManager : no {0}; add its template to the manager templates", managerName));
        co_return;
    }
    co_await manager->Initialize();
}

// Hands out a reference, so the fallback is a function static that outlives the call. Callers get
// default values while there is no SettingsManager.
const AppCommonConfigData& CommonConfig() {
    static const AppCommonConfigData defaults;
    if (auto* settings = SettingsManager::Instance()) return settings->GetAppConfigData().Common();
    return defaults;
}

}  // namespace

// ---- StepByStepInitializer ----

StepByStepInitializer::StepByStepInitializer(std::vector<engine::Routine> steps)
    : _initializationSteps(std::move(steps)), _stepsCount(static_cast<int>(_initializationSteps.size())) {}

// Each routine is moved out of the vector, so one object can run its list only once. With eleven
// steps the listeners hear 0 to 10, each index before the next step begins, and then
// AllStepsDidDone. An empty list goes straight to AllStepsDidDone.
engine::Routine StepByStepInitializer::Initialize() {
    for (int i = 0; i < _stepsCount; ++i) {
        co_await std::move(_initializationSteps[static_cast<size_t>(i)]);
        StepIndexDidDone.Invoke(i);
    }
    AllStepsDidDone.Invoke();
}

// ---- CustomPrivacyPolicyPopupVC ----

CustomPrivacyPolicyPopupVC* CustomPrivacyPolicyPopupVC::Setup(std::string appPolicyLink, std::string appTermsLink,
                                                              std::function<void()> acceptedCallBack) {
    SetupPopup(nullptr);
    bool hooked = _acceptHook.Hook(_acceptButton.get(), [this, acceptedCallBack = std::move(acceptedCallBack)] {
        // A second press while the popup is already hiding must not report the acceptance again.
        if (IsHiding()) return;
        // The callback is the caller's code and may destroy this popup. The reference then turns
        // empty and Hide is not called on a dead object.
        engine::Ref<CustomPrivacyPolicyPopupVC> self(this);
        if (acceptedCallBack) acceptedCallBack();
        if (self) Hide();
    });
    if (!hooked) Log::Error("CustomPrivacyPolicyPopupVC : no accept button; the policy cannot be accepted");
    _policyHook.Hook(_policyButton.get(), [this, link = std::move(appPolicyLink)] { StartRoutine(OpenLinkLater(link)); });
    _termsHook.Hook(_termsButton.get(), [this, link = std::move(appTermsLink)] { StartRoutine(OpenLinkLater(link)); });
    return this;
}

// Static, with the link taken by value: the routine's frame holds its own copy of the text and
// uses no popup member after the wait.
engine::Routine CustomPrivacyPolicyPopupVC::OpenLinkLater(std::string link) {
    co_await engine::WaitForSecondsRealtime(0.2f);
    engine::Application::OpenURL(link);
}

// ---- steps ----

engine::Routine YandexGameManagerInitializer::Initialize() { co_await engine::NextFrame{}; }

// Polls the policy service once a frame instead of waiting for a popup event. A popup that goes
// away without an answer empties the reference, and the next pass creates another one. When no
// popup can be created the loop is left, since waiting for an answer nobody can give would block
// start-up for good.
engine::Routine ShowPolicyAndAgesPopupsInitializer::Initialize() {
    Log::Info("ShowPolicyAndAgesPopupsInitializer : TryShowPolicyAndAgesPopups");
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active || active->name() != kSplashSceneName) co_return;
    AppPolicyService* policy = _appPolicyService;
    // A popup closed without an answer is shown again.
    engine::Ref<Kestrova::BasePopupVC> popup;
    while (!policy->AppPolicyAccepted()) {
        if (!popup) {
            auto* controller = _popupsController.get();
            auto* created = controller ? controller->Create<CustomPrivacyPolicyPopupVC>() : nullptr;
            if (!created) {
                Log::Error("ShowPolicyAndAgesPopupsInitializer : no policy popup to show (set the popups controller "
                           "and its CustomPrivacyPolicyPopupVC template); going on without an answer");
                break;
            }
            const auto& common = CommonConfig();
            // The callback captures the service pointer and not this step. StartupManager owns the
            // service.
            created->Setup(common.AppPolicyLink(), common.AppTermsLink(), [policy] { policy->AcceptAppPolicy(); });
            created->Show(nullptr);
            popup = created;
        }
        co_await engine::NextFrame{};
    }
    // The accepted policy popup may still exist while it hides. Without this reset the age loop
    // would take it for its own popup and put off creating the age popup until the old one was
    // gone.
    popup.reset();
    while (!policy->UserHasProvidedAge()) {
        if (!popup) {
            auto* controller = _popupsController.get();
            auto* created = controller ? controller->Create<Kestrova::Runtime::Services::AgePopupVC>() : nullptr;
            if (!created) {
                Log::Error("ShowPolicyAndAgesPopupsInitializer : no age popup to show (set the popups controller and "
                           "its AgePopupVC template); going on without an answer");
                break;
            }
            created->Setup([policy](int age) {
                policy->SetUserAge(age);
                policy->SetAdsConsent(true);
            });
            created->Show(nullptr);
            popup = created;
        }
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
}

// Shows no dialog itself. It logs, gives up one frame and keeps its own index in the sequence.
engine::Routine AskForAppTrackingConsentInitializer::Initialize() {
    Log::Info("AskForAppTrackingConsentInitializer : TryAskForAppTrackingConsent");
    Log::Info("AskForAppTrackingConsentInitializer : Use Appodeal AskForAppTrackingConsent logic");
    co_await engine::NextFrame{};
}

engine::Routine FirebaseManagerInitializer::Initialize() {
    Log::Info("FirebaseManagerInitializer : TryInitializeFirebaseManager");
    // With the option off, the step only gives up one frame.
    if (CommonConfig().EnableFirebaseInitialization()) {
        auto task = FirebaseManager::Instance().InitializeAsync();
        // The guard against an SDK that never answers counts the engine's real time: the
        // window's frame times, or the frames a headless host steps.
        const float begin = engine::Time::realtimeSinceStartup();
        const float timeOut = _timeOut;
        // Ends on whichever comes first, the answer or the limit. With a limit of 10 and a start
        // at 4.0 the wait goes on until the clock has passed 14.0. A task that is already complete
        // skips the loop.
        while (!task.IsCompleted() && engine::Time::realtimeSinceStartup() - begin <= timeOut)
            co_await engine::NextFrame{};
        if (!task.IsCompleted())
            Log::Warning(Format("FirebaseManagerInitializer : no answer within {0} s; going on", timeOut));
    }
    co_await engine::NextFrame{};
}

engine::Routine AnalyticsInitializer::Initialize() {
    Log::Info("AnalyticsInitializer : Initialize Analytics");
    AnalyticsHelper::InputData input;
    // Has to come after the popup step, which is where a new user's age gets stored.
    input.userAge = _appPolicyService->UserAge();
    auto* settings = SettingsManager::Instance();
    // Without a SettingsManager the start counts as not the first.
    input.isFirstLaunch = settings && settings->NumberOfStarts() == 1;
    input.senderInputDatas.push_back(std::make_shared<FirebaseSenderInputData>(true));
    input.senderInputDatas.push_back(
        std::make_shared<AppMetricaSenderInputData>(true, CommonConfig().AppMetricaApiKey(), 10, false));
    AnalyticsHelper::Initialize(input);
    co_await engine::NextFrame{};
}

engine::Routine RemoteConfigInitializer::Initialize() {
    Log::Info("RemoteConfigInitializer : Try Initialize Firebase Remote Config");
    if (CommonConfig().EnableRemoteConfig()) co_await EnableRemoteConfigOrTimeOut();
    co_await engine::NextFrame{};
}

engine::Routine RemoteConfigInitializer::EnableRemoteConfigOrTimeOut() {
    Log::Info("RemoteConfigInitializer : EnableRemoteConfigOrTimeOut");
    struct Flags {
        bool finished = false;
        bool success = false;
    };
    // Shared, so that a late answer after the time-out lands safely.
    auto flags = std::make_shared<Flags>();
    FirebaseManager::Instance().EnableRemoteConfig(
        engine::Application::IsEditor(),
        [flags](bool ok) {
            flags->success = ok;
            flags->finished = true;
        },
        {});
    // This limit is measured on engine::Time::time(), while FirebaseManagerInitializer reads
    // realtimeSinceStartup.
    float begin = engine::Time::time();
    float timeOut = _firebaseRemoteConfigActivationTimeOut;
    while (!flags->finished && engine::Time::time() - begin <= timeOut) co_await engine::NextFrame{};
    if (!flags->finished) Log::Warning(Format("RemoteConfigInitializer : no answer within {0} s; going on", timeOut));
    // success is still false after a time-out, so one test covers both a refusal and no answer. An
    // answer that arrives later only changes the shared flags, and the load is not logged.
    if (flags->success) AnalyticsHelper::LogFirebaseRemoteConfigLoaded();
    co_await engine::NextFrame{};
}

// ---- StartupManager ----

StartupManager::StartupManager()
    : _appPolicyService(
          std::make_unique<AppPolicyService>(std::make_shared<Kestrova::Runtime::Services::PlayerPrefsSaveService>())) {}

void StartupManager::Start() {
    // Initialize is public and may have been awaited directly before the engine calls Start.
    // Either flag then prevents a second run.
    if (_isInitialized || _started) return;
    _started = true;
    StartRoutine(Initialize());
}

int StartupManager::StepsCount() const {
    return _stepByStepInitializer ? _stepByStepInitializer->StepsCount() : InitializationStepsCount();
}

engine::Routine StartupManager::Initialize() {
    // The run spans many frames and calls into other objects, so the manager can be destroyed
    // before it ends. The reference is tested after such stretches, before a member is used again.
    engine::Ref<StartupManager> self(this);
    // The steps' stored values reach the disk in one write, when the sequence ends.
    engine::PlayerPrefs::SaveBatch saves;
    // Start has set this already. It is repeated for a caller that awaits Initialize directly, so
    // that a later Start does nothing.
    _started = true;
    Log::Info("StartupManager : Initialize");
    // The consent service and the tweens are prepared before the manager objects exist, so code
    // those objects run can count on both.
    _appPolicyService->Initialize(0);
    engine::Tween::Init(maxSimultaneousTweens);
    // A template that fails is logged and the loop goes on. If it was to carry one of the managers
    // stepped below, its ManagerStep logs the gap and is skipped.
    for (const auto& managerTemplate : _managerTemplates) {
        if (!managerTemplate.valid() || !engine::Instantiate(managerTemplate))
            Log::Error(Format("StartupManager : manager template '{0}' not instantiated", managerTemplate.name));
    }
    if (!self) co_return;

    _steps.clear();
    // The routines made below run member functions of these step objects, so _steps has to keep
    // the objects alive for the whole run. The returned raw pointer stays valid when the vector
    // grows, because only the owning pointers move.
    auto add = [this](std::unique_ptr<Initializer> step) {
        _steps.push_back(std::move(step));
        return _steps.back().get();
    };
    AppPolicyService* policy = _appPolicyService.get();
    // The position in this list is the index listeners receive, from 0 for the first to 10 for
    // remote configuration. Inserting a step shifts all the later indexes. The order also carries
    // dependencies: settings precede the steps that read the config, and the popups precede
    // analytics and ads.
    std::vector<engine::Routine> steps;
    steps.push_back(add(std::make_unique<YandexGameManagerInitializer>())->Initialize());
    steps.push_back(ManagerStep<LocalizationManager>("LocalizationManager"));
    steps.push_back(ManagerStep<SettingsManager>("SettingsManager"));
    steps.push_back(ManagerStep<GameDataManager>("GameDataManager"));
    steps.push_back(add(std::make_unique<ShowPolicyAndAgesPopupsInitializer>(policy, _popupsController))->Initialize());
    steps.push_back(add(std::make_unique<AskForAppTrackingConsentInitializer>())->Initialize());
    steps.push_back(add(std::make_unique<FirebaseManagerInitializer>(_firebaseInitializationTimeOut))->Initialize());
    steps.push_back(InstantiateConsentDependentManagers());
    steps.push_back(add(std::make_unique<AnalyticsInitializer>(policy))->Initialize());
    steps.push_back(InitializeAds());
    steps.push_back(add(std::make_unique<RemoteConfigInitializer>(_firebaseRemoteConfigActivationTimeOut))->Initialize());

    // From here on StepsCount() returns 11, the runner's count, where it returned 12 before.
    _stepByStepInitializer = std::make_unique<StepByStepInitializer>(std::move(steps));
    // Only the handlers present now hear this run's steps.
    engine::Event<int> listeners = InitializationStepIndexDidDone;
    _stepByStepInitializer->SubscribeStepIndexDidDone([listeners](int index) { listeners.Invoke(index); });
    co_await _stepByStepInitializer->Initialize();
    if (!self) co_return;
    OnInitializationFinished();
}

// Also ends when the manager is destroyed, so a caller that needs a ready manager should check
// that it still exists.
engine::Routine StartupManager::WaitForInitialized() {
    engine::Ref<StartupManager> self(this);
    while (self && !self->IsInitialized()) co_await engine::NextFrame{};
}

engine::Routine StartupManager::InstantiateConsentDependentManagers() {
    Log::Info("StartupManager : InstantiateConsentDependentManagers");
    for (const auto& managerTemplate : _consentDependentTemplates) {
        // An unset entry is allowed here and logs nothing, whereas in _managerTemplates it is an
        // error.
        if (!managerTemplate.valid()) continue;
        Log::Info("StartupManager : Instantiate " + managerTemplate.name);
        engine::Instantiate(managerTemplate);
    }
    co_await engine::NextFrame{};
}

engine::Routine StartupManager::InitializeAds() {
    Log::Info("StartupManager : Initialize Ads");
    GameAdsManager::Init(*_appPolicyService, _adsProvider);
    co_await engine::NextFrame{};
}

void StartupManager::OnInitializationFinished() {
    Log::Info("StartupManager : OnInitializationFinished");
    // Set before the scene opens and the event fires, so code reached from either already sees the
    // manager as ready.
    _isInitialized = true;
    // Comes before the save below, so that whatever it stores is part of that write.
    AnalyticsHelper::TryLogFirstLaunch();
    // The first-launch mark must survive a crash right after start-up.
    engine::PlayerPrefs::Save();
    // None leaves the current scene open.
    if (_sceneToOpen != ScenesHelper::SceneType::None) ScenesHelper::Open(_sceneToOpen, true);
    if (InitializationDidFinished.size() > 0) InitializationDidFinished.Invoke();
}

}  // namespace Shell
