#pragma once
// The settings screen: sound, music and vibration switches, the language choice, the support,
// social, site, policy and terms links, the review request, sign-in, the copyright and version
// lines, in two tabs. The screen waits for start-up, then fills itself and fades in.
//
// Links open 0.2 s after their tap. A language change reloads the game data on its manager and
// reopens the screen, which is rebuilt in the new language.

#include <functional>
#include <memory>
#include <string>

#include "core/popups/popups_controller.h"
#include "core/review/base_review_controller.h"
#include "engine/core/engine.h"
#include "shell/core/localization_manager.h"
#include "shell/core/scenes_helper.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrova::Runtime::Localization {
class LanguagesConfig;
}

namespace Shell {

class SwitchControl;
class TabBarVC;
class GameObjectsActivatorByStoreType;

class ISignIn {
public:
    virtual ~ISignIn() = default;
    virtual void SignIn(std::function<void(bool)> finishCallback) = 0;
    virtual bool IsAuthorized() const = 0;
};

// The social sign-in stand-in: always authorised; a sign-in is only logged and never answers.
class DummySignIn : public ISignIn {
public:
    void SignIn(std::function<void(bool)> finishCallback) override;
    bool IsAuthorized() const override { return true; }
};

// Asks the sign-in question; a successful sign-in reloads the player's data and hides the
// button.
class SignInController {
public:
    SignInController(engine::GameObject* signInBtn, Kestrova::PopupsController* popupsController,
                     std::shared_ptr<ISignIn> signIn = std::make_shared<DummySignIn>());
    void SignIn();

private:
    engine::Ref<engine::GameObject> _signInBtn;
    engine::Ref<Kestrova::PopupsController> _popupsController;
    std::shared_ptr<ISignIn> _signIn;
};

// Rate-the-app: sends the player to the store page; no popup of its own.
class ReviewController : public Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController {
public:
    void Start() override;

protected:
    void ShowCustomReviewPopup() override {}

private:
    engine::Routine StartCo();
};

class SettingsSC : public engine::Component {
public:
    enum class TabType { Settings = 0, GameInfo = 1 };
    static constexpr const char* k_Version = "kVersion:";
    static constexpr float c_openUrlDelay = 0.2f;

    // ---- set by the scene builder ----
    engine::Ref<SwitchControl> _soundsSwitch;
    engine::Ref<SwitchControl> _musicSwitch;
    // Shows the stored vibration state too.
    engine::Ref<SwitchControl> _vibrationSwitch;
    engine::Ref<Kestrova::PopupsController> _popupsController;
    engine::Ref<TabBarVC> _tabBarVC;
    engine::Ref<engine::Text> _copyrightLabel;
    engine::Ref<engine::Text> _appVersionsLabel;
    int _logoTapCountForOpenCheatPopup = 5;
    engine::Ref<ReviewController> _reviewController;
    engine::Ref<GameObjectsActivatorByStoreType> _gameObjectsActivatorByStoreType;
    engine::Ref<engine::GameObject> _signInBtn;
    engine::Ref<engine::GameObject> _blockTouches;
    engine::Ref<SceneFader> _sceneFader;
    // The language row's name and flag of the current language.
    engine::Ref<engine::Text> _languageLabel;
    engine::Ref<engine::Image> _languageFlag;
    std::shared_ptr<const Kestrova::Runtime::Localization::LanguagesConfig> _languagesConfig;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateView();
    void UpdateSwitches();

    // ---- bound in the scene ----
    void BackBtnTapped();
    void SoundSwitchTapped(bool isOn, SwitchControl* sender);
    void MusicSwitchTapped(bool isOn, SwitchControl* sender);
    void VibrationSwitchTapped(bool isOn, SwitchControl* sender);
    void LanguageBtnTapped();
    void WriteUsBtnTapped();
    void SupportLinkBtnTapped();
    void VKBtnTapped();
    void FBBtnTapped();
    void SiteLinkBtnTapped();
    void PrivacyPolicyBtnTapped();
    void TermsBtnTapped();
    void OtherOurGamesBtnTapped();
    void LicensesBtnTapped();
    void SignIn();
    void ReviewBtnTapped();
    void TabViewDidSelected(int /*index*/) {}
    void LogoTapped();
    void OnHardwareBackBtnTapped();

    void ShowSwitchLanguagePopup();
    void SwitchLanguage(Language language);

    int logoTapCount() const { return _logoTapCount; }

private:
    engine::Routine StartSequence();
    engine::Routine OpenUrlAfterDelay(std::string url);
    void OpenLink(const char* logLine, std::string url);
    void SetBlockTouches(bool on);

    std::unique_ptr<SignInController> _signInController;
    int _logoTapCount = 0;
    int _backToken = 0;
};

}  // namespace Shell
