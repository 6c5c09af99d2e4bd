/*
 * Shows the settings and passes each change on to the managers. After the startup wait the screen
 * creates its sign-in controller, selects its tab, fills the view from the stored settings and
 * fades in. Switch handlers write to SettingsManager, link buttons share one delayed opener, and a
 * language change reloads the game data and reopens the scene instead of updating labels in place.
 * Callbacks that can run late hold a Ref to the screen, or copies of just what they need.
 */
#include "shell/screens/settings_sc.h"

#include "core/events/device_events_manager.h"
#include "core/localization/languages_config.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "shell/ui/language_popup_vc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/switch_control.h"
#include "shell/ui/tab_bar_vc.h"

namespace Shell {

using engine::Format;
using engine::Log;

// ---- sign-in ----

void DummySignIn::SignIn(std::function<void(bool)>) { Log::Info("DummySignIn : SignIn"); }

// Holds references to the button and popups, which belong to the scene, and shares ownership of
// the sign-in service.
SignInController::SignInController(engine::GameObject* signInBtn, Kestrova::PopupsController* popupsController,
                                   std::shared_ptr<ISignIn> signIn)
    : _signInBtn(signInBtn), _popupsController(popupsController), _signIn(std::move(signIn)) {}

// Asks first through a popup and starts the sign-in only from its callback.
void SignInController::SignIn() {
    auto* popups = _popupsController.get();
    auto* popup = popups ? popups->Create<MessagePopupVC>() : nullptr;
    if (!popup) {
        Log::Error("SignInController : no MessagePopupVC template in the popups controller");
        return;
    }
    // Copied out of the members so that the callbacks do not capture this controller. The settings
    // screen owns it and may be destroyed while a sign-in is still running; the shared pointer
    // keeps the service alive, and the button is tested before use.
    std::shared_ptr<ISignIn> signIn = _signIn;
    engine::Ref<engine::GameObject> button = _signInBtn;
    MessagePopupExtensions::SetupSignInPopup(popup, [signIn, button] {
        // Success reloads the player and progress data and hides the button. A failure changes
        // nothing, so the player can try again.
        signIn->SignIn([button](bool success) {
            if (!success) return;
            if (auto* data = GameDataManager::Instance()) data->LoadPlayerAndProgressData();
            if (auto* go = button.get()) go->SetActive(false);
        });
    });
}

// ---- review ----

void ReviewController::Start() { StartRoutine(StartCo()); }

// The controller may be destroyed during the wait, so the Ref is checked before any member is
// used.
engine::Routine ReviewController::StartCo() {
    engine::Ref<ReviewController> self(this);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (!self) co_return;
    Kestrova::PopupsController* popups = nullptr;
    // Walks the scene's root objects and stops at the first popups controller found beneath one of
    // them. If there is none, the pointer ends up null and is passed to Setup as such.
    if (auto* scene = gameObject()->scene())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if ((popups = root->GetComponentInChildren<Kestrova::PopupsController>(true))) break;
    auto* settings = SettingsManager::Instance();
    Setup(popups, 0, 0, settings ? settings->GetStoreLink() : std::string());
}

// ---- the screen ----

void SettingsSC::Start() { StartRoutine(StartSequence()); }

// The token lets OnDisable remove exactly this handler, and the Ref makes a late event harmless
// after the screen is destroyed.
void SettingsSC::OnEnable() {
    engine::Ref<SettingsSC> self(this);
    _backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([self] {
        if (self) self->OnHardwareBackBtnTapped();
    });
}

void SettingsSC::OnDisable() { Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(_backToken); }

void SettingsSC::SetBlockTouches(bool on) {
    if (auto* go = _blockTouches.get()) go->SetActive(on);
}

// Touches stay blocked until the view shows the stored values, so a switch cannot be tapped before
// it has been set.
engine::Routine SettingsSC::StartSequence() {
    engine::Ref<SettingsSC> self(this);
    SetBlockTouches(true);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (!self) co_return;
    // Created only after startup has finished; until then SignIn finds no controller and does
    // nothing.
    _signInController = std::make_unique<SignInController>(_signInBtn.get(), _popupsController.get());
    if (auto* tabs = _tabBarVC.get()) tabs->SelectTabWithIndex(static_cast<int>(TabType::Settings));
    UpdateView();
    if (auto* fader = _sceneFader.get()) fader->FadeIn();
    SetBlockTouches(false);
}

// Each label is filled only if it is present and its source is available; otherwise it keeps the
// text it had in the scene.
void SettingsSC::UpdateView() {
    UpdateSwitches();
    if (auto* settings = SettingsManager::Instance())
        if (auto* label = _copyrightLabel.get()) label->SetText(settings->GetAppConfigData().Common().GetCopyRightString());
    if (auto* label = _appVersionsLabel.get())
        label->SetText(LocalizedText::T(k_Version) + " " + engine::Application::Version());
    auto* localization = LocalizationManager::Instance();
    if (localization && _languagesConfig) {
        // A language without an entry in the config shows its ToText name and has its flag sprite
        // cleared, so the flag of another language cannot remain.
        const auto* entry = _languagesConfig->GetLanguageObject(localization->CurrentLanguage());
        if (auto* label = _languageLabel.get()) label->SetText(entry ? entry->label() : ToText(localization->CurrentLanguage()));
        if (auto* flag = _languageFlag.get()) flag->SetSprite(entry ? entry->image() : nullptr);
    }
}

// Copies from the stored settings to the switches; the tapped handlers below go the other way.
// Without a settings manager the switches are left alone.
void SettingsSC::UpdateSwitches() {
    auto* settings = SettingsManager::Instance();
    if (!settings) return;
    if (auto* sounds = _soundsSwitch.get()) sounds->SetOn(settings->SoundsEnabled(), false);
    if (auto* music = _musicSwitch.get()) music->SetOn(settings->MusicEnabled(), false);
    if (auto* vibration = _vibrationSwitch.get()) vibration->SetOn(settings->VibrationEnabled(), false);
}

void SettingsSC::BackBtnTapped() {
    Log::Info("SettingsSC : BackBtnTapped");
    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
}

// The new state comes from the switch itself, so it is stored as given and the switch is not set
// again. The music and vibration handlers work the same way.
void SettingsSC::SoundSwitchTapped(bool isOn, SwitchControl*) {
    Log::Info("SettingsSC : SoundSwitchTapped");
    if (auto* settings = SettingsManager::Instance()) settings->SetSoundsEnabled(isOn);
}

void SettingsSC::MusicSwitchTapped(bool isOn, SwitchControl*) {
    Log::Info(Format("SettingsSC : MusicSwitchTapped {0}", isOn));
    if (auto* settings = SettingsManager::Instance()) settings->SetMusicEnabled(isOn);
}

void SettingsSC::VibrationSwitchTapped(bool isOn, SwitchControl*) {
    Log::Info("SettingsSC : VibrationSwitchTapped");
    if (auto* settings = SettingsManager::Instance()) settings->SetVibrationEnabled(isOn);
}

void SettingsSC::LanguageBtnTapped() {
    Log::Info("SettingsSC : LanguageBtnTapped");
    ShowSwitchLanguagePopup();
}

// Common path for the link buttons: logs the tap, then hands the address over to a routine that
// waits before opening it. The string is moved along, so nothing refers to the handler's
// temporaries.
void SettingsSC::OpenLink(const char* logLine, std::string url) {
    Log::Info(logLine);
    StartRoutine(OpenUrlAfterDelay(std::move(url)));
}

// The address is taken by value so that it lives in the coroutine's own frame. A reference would
// dangle after the wait, when the tap handler has long returned.
engine::Routine SettingsSC::OpenUrlAfterDelay(std::string url) {
    co_await engine::WaitForSeconds(c_openUrlDelay);
    engine::Application::OpenURL(url);
}

namespace {
// Gives an empty string when there is no settings manager, so callers need no check of their own.
std::string SupportEmail() {
    auto* settings = SettingsManager::Instance();
    return settings ? settings->GetSupportEmailString() : std::string();
}
// Returns a borrowed pointer into the settings manager's data, or null without a manager. Callers
// test it and fall back to an empty address, and none of them keeps it.
const AppCommonConfigData* Common() {
    auto* settings = SettingsManager::Instance();
    return settings ? &settings->GetAppConfigData().Common() : nullptr;
}
}  // namespace

// This button and the support link both use the support address from the settings. It goes to
// OpenURL unchanged, so the setting has to hold something that call can open.
void SettingsSC::WriteUsBtnTapped() { OpenLink("SettingsSC : WriteUsBtnTapped", SupportEmail()); }
void SettingsSC::SupportLinkBtnTapped() { OpenLink("SettingsSC : SupportLinkBtnTapped", SupportEmail()); }
void SettingsSC::VKBtnTapped() { OpenLink("SettingsSC : VKBtnTapped", Common() ? Common()->VkLink() : ""); }
void SettingsSC::FBBtnTapped() { OpenLink("SettingsSC : FBBtnTapped", Common() ? Common()->FbLink() : ""); }
void SettingsSC::SiteLinkBtnTapped() {
    OpenLink("SettingsSC : SiteLinkBtnTapped", Common() ? Common()->AppSiteLink() : "");
}
void SettingsSC::PrivacyPolicyBtnTapped() {
    OpenLink("SettingsSC : PrivacyPolicyBtnTapped", Common() ? Common()->AppPolicyLink() : "");
}
void SettingsSC::TermsBtnTapped() { OpenLink("SettingsSC : TermsBtnTapped", Common() ? Common()->AppTermsLink() : ""); }
void SettingsSC::OtherOurGamesBtnTapped() { Log::Info("SettingsSC : OtherOurGamesBtnTapped"); }
void SettingsSC::LicensesBtnTapped() { Log::Info("SettingsSC : LicensesBtnTapped"); }

void SettingsSC::SignIn() {
    Log::Info("SettingsSC : SignIn");
    if (_signInController) _signInController->SignIn();
}

void SettingsSC::ReviewBtnTapped() {
    Log::Info("SettingsSC : ReviewBtnTapped");
    if (auto* review = _reviewController.get()) review->ShowNativeReviewPopupOrOpenReviewLink(true, true);
}

void SettingsSC::LogoTapped() {
    ++_logoTapCount;
    if (_logoTapCount >= _logoTapCountForOpenCheatPopup) _logoTapCount = 0;
}

// With a popup open the key does nothing here; otherwise it acts as the Back button and returns to
// the main menu.
void SettingsSC::OnHardwareBackBtnTapped() {
    if (auto* popups = _popupsController.get(); popups && popups->HasActivePopup()) return;
    BackBtnTapped();
}

// Needs both the localization manager and a popup; if either is missing, the error is logged and
// the language stays as it is. The popup is given the current language and the supported ones, and
// its choice comes back through SwitchLanguage.
void SettingsSC::ShowSwitchLanguagePopup() {
    Log::Info("SettingsSC : ShowDialogSwitchLanguage");
    auto* localization = LocalizationManager::Instance();
    auto* popups = _popupsController.get();
    auto* popup = popups ? popups->Create<LanguagePopupVC>() : nullptr;
    if (!localization || !popup) {
        Log::Error("SettingsSC : no localization manager or no LanguagePopupVC template");
        return;
    }
    engine::Ref<SettingsSC> self(this);
    popup->Setup(localization->CurrentLanguage(), localization->SupportedLanguages(), [self](Language language) {
        if (self) self->SwitchLanguage(language);
    });
    popup->Show(nullptr);
}

// The popup is closed first and touches are then blocked, so no second choice can be made while
// the switch runs. Nothing here unblocks them: the reopened scene does that at the end of its own
// start sequence.
void SettingsSC::SwitchLanguage(Language language) {
    if (auto* popups = _popupsController.get()) popups->HideFrontPopup();
    auto* localization = LocalizationManager::Instance();
    if (!localization) return;
    SetBlockTouches(true);
    // The callback captures nothing, so it can run even if this screen is gone. It ignores the
    // result it is given, so the data is initialized again and the scene reopened whether or not
    // the switch succeeded.
    localization->SwitchLanguage(language, [](bool) {
        // The manager outlives this screen, which is about to be rebuilt.
        if (auto* data = GameDataManager::Instance()) data->StartRoutine(data->Initialize());
        ScenesHelper::Open(ScenesHelper::SceneType::SettingsScene, true);
    });
}

}  // namespace Shell
