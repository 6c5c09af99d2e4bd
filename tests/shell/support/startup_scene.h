/*
 * Builds a small start-up world out of named templates and scenes. RegisterStartupScene only
 * stores builder functions; managers, popups and the start-up component come into being when those
 * builders run. The options travel by two routes: feature switches go into the configuration
 * bundle held by the settings manager, while time-outs and the scene to open are set on the
 * start-up component. Registration has to precede loading "SplashScene", and StoreConsentAnswers
 * has to run before that load too if no consent popup is wanted.
 */
#pragma once
// A splash scene wired as the app's: the manager templates (sounds, localization, settings,
// game data), a popups controller with the policy and age popups, the main-thread queue and the
// start-up manager. Shared by the start-up tests and the start-up benchmark.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ads/dummy_ads_provider.h"
#include "core/consent/age_popup_vc.h"
#include "core/popups/popups_controller.h"
#include "core/sound/sounds_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui.h"
#include "shell/core/app_config.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "tests/shell/support/shell_fixtures.h"

namespace shell_test {

// The defaults switch the cloud and remote configuration on; a test that wants neither must turn
// both off. Builders keep their own copy, so changing an instance after registration has no
// effect.
struct StartupSceneOptions {
    bool enableCloud = true;
    bool enableRemoteConfig = true;
    float remoteConfigTimeOut = 3;
    // Seconds of the engine's real time.
    float cloudTimeOut = 10;
    Shell::ScenesHelper::SceneType sceneToOpen = Shell::ScenesHelper::SceneType::None;
    std::string localizationFolder = "Res/locData";
    // Debug switches of the settings manager (DebugConfig's JSON form).
    nlohmann::json debugConfig = nlohmann::json::object();
};

// Ranks of the start-up bundle: thresholds 0, 3 and 6.
inline std::shared_ptr<const Shell::RanksConfig> StartupRanks() {
    return std::make_shared<const Shell::RanksConfig>(
        std::vector<int>{0, 3, 6},
        std::vector<Shell::RanksConfig::Rank>{{1, "kRank1", ""}, {2, "kRank2", ""}, {3, "kRank3", ""}});
}

// Anchors from (0,0) to (1,1) tie the new object to the full area of its parent.
inline engine::RectTransform* Rect(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    // The cast holds because the object was created with a RectTransform as its transform.
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    return rt;
}

// Image and button share one object. Sibling buttons all get the same full-parent anchors, so they
// aren't laid out apart from each other.
inline engine::Button* AddButton(const std::string& name, engine::Transform* parent) {
    auto* rt = Rect(name, parent);
    rt->gameObject()->AddComponent<engine::Image>();
    return rt->gameObject()->AddComponent<engine::Button>();
}

// TPopup must be a component with a popupBg field that takes an Image. The popup is returned
// rather than its object, so the caller can fill in its own buttons before handing the object to
// the template system.
template <class TPopup>
TPopup* PopupRoot(const std::string& name, engine::Transform* parent) {
    auto* root = Rect(name, parent);
    root->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* popup = root->gameObject()->AddComponent<TPopup>();
    popup->popupBg = Rect("Bg", root)->gameObject()->AddComponent<engine::Image>();
    return popup;
}

inline std::shared_ptr<Shell::AppConfigData> MakeAppConfig(const StartupSceneOptions& options) {
    // The common settings go through their JSON conversion instead of being set field by field, so
    // these names must match the ones that conversion reads.
    auto common = std::make_shared<Shell::AppCommonConfigData>(nlohmann::json{
        {"_targetFPS", 60},
        {"_enableFirebaseInitialization", options.enableCloud},
        {"_enableRemoteConfig", options.enableRemoteConfig},
        {"_appPolicyLink", "https://example.com/privacy"},
        {"_appTermsLink", "https://example.com/terms"},
        {"_contactEmail", "support@example.com"},
    }.get<Shell::AppCommonConfigData>());
    auto themes = std::make_shared<Shell::ThemesConfig>();
    themes->SetColor("text_main", Shell::Theme::Default, {0.1f, 0.1f, 0.1f, 1});
    themes->SetColor("text_main", Shell::Theme::Dark, {0.9f, 0.9f, 0.9f, 1});
    // "unset" exists in both themes but holds the clear colour, which gives tests an entry that is
    // present yet transparent, next to "text_main" with real colours.
    themes->SetColor("unset", Shell::Theme::Default, engine::Color::Clear());
    themes->SetColor("unset", Shell::Theme::Dark, engine::Color::Clear());
    auto config = std::make_shared<Shell::AppConfigData>();
    config->SetCommon(common);
    config->SetThemesConfig(themes);
    config->SetRanksConfig(StartupRanks());
    return config;
}

// Registers the templates and "SplashScene"; the start-up runs once the scene is loaded.
inline void RegisterStartupScene(const StartupSceneOptions& options = {}) {
    using namespace engine;
    // Built once per registration and captured by pointer, so every settings manager made from the
    // template shares this bundle. The debug configuration, in contrast, is created afresh each
    // time that template runs.
    auto config = MakeAppConfig(options);
    Templates::Register("Managers/Sounds", [](Transform* parent) {
        auto* go = GameObject::Create("SoundsManager", parent);
        go->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>();
        return go;
    });
    // The options are captured by value because the builder outlives this call; with the default
    // argument, a reference would point to a temporary that is already gone.
    Templates::Register("Managers/Localization", [options](Transform* parent) {
        auto* go = GameObject::Create("LocalizationManager", parent);
        go->AddComponent<Shell::LocalizationManager>()->_localizationFolderName = options.localizationFolder;
        return go;
    });
    Templates::Register("Managers/Settings", [config, options](Transform* parent) {
        auto* go = GameObject::Create("SettingsManager", parent);
        auto* settings = go->AddComponent<Shell::SettingsManager>();
        settings->configData = config;
        settings->debugConfig = std::make_shared<Shell::DebugConfig>(options.debugConfig.get<Shell::DebugConfig>());
        return go;
    });
    // Each run makes a new plan. MakeRegistry also has a side effect: it registers a level-count
    // getter for both kinds, each reporting 3 levels, under names that the registry entries refer
    // to.
    Templates::Register("Managers/GameData", [](Transform* parent) {
        auto* go = GameObject::Create("GameDataManager", parent);
        auto plan = std::make_shared<Shell::OldGameConfigData>();
        plan->SetExternalLogicGameDatasContainer(
            MakeRegistry({{Shell::LogicGameType::Puzzle, 3}, {Shell::LogicGameType::Memory, 3}}));
        plan->_loopsCount = 2;
        plan->_sequence = {Shell::LogicGameType::Puzzle, Shell::LogicGameType::Memory};
        // The plan is complete, registry, loops and sequence included, before the manager receives
        // it.
        auto* data = go->AddComponent<Shell::GameDataManager>();
        data->SetGameConfigData(plan);
        return go;
    });
    Templates::Register("Popups/Policy", [](Transform* parent) {
        auto* popup = PopupRoot<Shell::CustomPrivacyPolicyPopupVC>("PolicyPopup", parent);
        popup->_acceptButton = AddButton("Accept", popup->transform());
        popup->_policyButton = AddButton("Policy", popup->transform());
        popup->_termsButton = AddButton("Terms", popup->transform());
        return popup->gameObject();
    });
    // Buttons are added in digit order, so the index in numericBtns equals the digit: entering 30
    // means pressing entry 3, then entry 0.
    Templates::Register("Popups/Age", [](Transform* parent) {
        auto* popup = PopupRoot<Kestrova::Runtime::Services::AgePopupVC>("AgePopup", parent);
        for (int digit = 0; digit < 10; ++digit)
            popup->numericBtns.push_back(AddButton("Digit" + std::to_string(digit), popup->transform()));
        popup->okBtn = AddButton("Ok", popup->transform());
        return popup->gameObject();
    });
    // Runs on each load of the scene. The popups controller is created and given its parent and
    // templates before the start-up manager, which keeps a pointer to it.
    SceneManager::Register("SplashScene", [options](Scene&) {
        GameObject::Create("MainThreadQueue")->AddComponent<MainThreadQueue>();
        auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        auto* popups = canvas->AddComponent<Kestrova::PopupsController>();
        popups->popupsParent = static_cast<RectTransform*>(canvas->transform());
        popups->commonPopups.push_back(Kestrova::PopupTemplate::Of<Shell::CustomPrivacyPolicyPopupVC>("Popups/Policy"));
        popups->commonPopups.push_back(
            Kestrova::PopupTemplate::Of<Kestrova::Runtime::Services::AgePopupVC>("Popups/Age"));
        auto* startup = GameObject::Create("StartupManager")->AddComponent<Shell::StartupManager>();
        startup->_popupsController = popups;
        // Managers are referred to by name only, so each string must match a Templates::Register
        // call; renaming one side alone breaks the link.
        startup->_managerTemplates = {Template{"Managers/Sounds"}, Template{"Managers/Localization"},
                                      Template{"Managers/Settings"}, Template{"Managers/GameData"}};
        startup->_consentDependentTemplates = {Template{}, Template{"Managers/Consent"}};
        startup->_firebaseRemoteConfigActivationTimeOut = options.remoteConfigTimeOut;
        startup->_firebaseInitializationTimeOut = options.cloudTimeOut;
        startup->_sceneToOpen = options.sceneToOpen;
        startup->_adsProvider = std::make_shared<Kestrova::Runtime::Managers::Ads::DummyAdsProvider>();
    });
    // Registering this after the scene that names it is fine, since the scene's builder doesn't
    // run until the scene is loaded.
    Templates::Register("Managers/Consent", [](Transform* parent) { return GameObject::Create("ConsentManager", parent); });
    SceneManager::Register("MainMenuScene", [](Scene&) { GameObject::Create("MainMenu"); });
}

// Stores accepted answers so that the policy step shows nothing.
inline void StoreConsentAnswers() {
    // Both answers are needed, one for the policy popup and one for the age popup. They live in
    // the preferences rather than in the scene, so they must be written before the scene loads.
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
}

}  // namespace shell_test
