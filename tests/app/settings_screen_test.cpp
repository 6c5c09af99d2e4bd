// The settings screen by injected touches: switches, language, links, review, sign-in, back.

#include <string>
#include <vector>

#include "app/settings_screen.h"
#include "app_flow_support.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "shell/core/localization_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/screens/settings_sc.h"
#include "shell/ui/language_popup_vc.h"
#include "shell/ui/switch_control.h"

namespace {

using namespace app_flow;
using Shell::Language;

// Checks the settings screen from the outside: touches and keys go in, and the results are read
// from the captions, the settings manager, the stored preferences, the log and the list of opened
// links. ToSettings comes first in each test, since it answers the startup questions and opens the
// screen from the menu. BackKey and TapLanguage then wrap the inputs that need several steps.
// Objects found on the screen belong to that showing of it, so they are looked up again after a
// language change or a restart.
class SettingsScreen : public AppFlowFixture {
protected:
    // Pass false when the consent answers are already stored, as after a restart. A failed assert
    // returns from this helper only, and the test goes on.
    void ToSettings(bool expectQuestions = true) {
        StartToMenu(expectQuestions);
        ASSERT_TRUE(TapNamed(host, "SettingsButton"));
        ASSERT_TRUE(WaitReady(app::kSettingsSceneName)) << "at " << ActiveScene();
    }
    // Asks for the instance on every call, so no reference is kept across a restart.
    static Shell::SettingsManager& Settings() { return *Shell::SettingsManager::Instance(); }
    // Searches the children too, so a button's name finds its caption. A missing object or text
    // gives a marker instead of an empty string, which makes a failed comparison tell the two
    // apart.
    static std::string TextOf(const std::string& name) {
        engine::GameObject* go = Find(name);
        auto* text = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    // The device back key, down and up.
    void BackKey() {
        // Press and release each get a frame of their own, so the screen sees the key go down and
        // then up.
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        host.Step();
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        host.Step();
    }
    // Taps the cell of the language in the open language popup.
    void TapLanguage(Language language) {
        auto* popup = FindComponent<Shell::LanguagePopupVC>();
        ASSERT_TRUE(popup);
        // Waits for the popup to settle, because the tap point is taken from the cell's position
        // at that moment.
        host.StepSeconds(0.5f);
        const auto& languages = popup->languages();
        auto at = std::find(languages.begin(), languages.end(), language);
        ASSERT_NE(at, languages.end());
        // Cells follow the order of languages(), so the position found there is the cell's index:
        // the second language is cell 1.
        auto* cell = popup->_languageDataListVC->CellAtIndex(static_cast<int>(at - languages.begin()));
        ASSERT_TRUE(cell);
        engine::testing::Tap(host, engine::testing::CenterOf(cell));
    }
};

TEST_F(SettingsScreen, MenuSettingsSwitchLanguageBackAndARestartKeepsTheChoices) {
    ToSettings();
    EXPECT_EQ(TextOf("Title"), "Settings");
    // Each tab's header names it.
    ASSERT_TRUE(TapNamed(host, "GameInfoTabButton"));
    host.Step(2);
    EXPECT_EQ(TextOf("Title"), "About");
    ASSERT_TRUE(TapNamed(host, "SettingsTabButton"));
    host.Step(2);
    EXPECT_EQ(TextOf("Title"), "Settings");
    auto* screen = FindComponent<Shell::SettingsSC>();
    ASSERT_TRUE(screen);
    // The switches start on in a first run, so the single tap each one gets below turns it off.
    EXPECT_TRUE(screen->_soundsSwitch->IsOn());
    EXPECT_TRUE(screen->_vibrationSwitch->IsOn());

    for (const char* name : {"SoundsSwitch", "MusicSwitch", "VibrationSwitch"}) {
        ASSERT_TRUE(TapNamed(host, name)) << name;
        host.Step(2);
    }
    EXPECT_FALSE(Settings().SoundsEnabled());
    EXPECT_FALSE(Settings().MusicEnabled());
    EXPECT_FALSE(Settings().VibrationEnabled());
    EXPECT_TRUE(host.LogContains("SettingsSC : MusicSwitchTapped False"));
    // The default of 1 matters: if the key had not been written this would read 1 and fail, so 0
    // proves the choice was stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("soundsEnabled", 1), 0);

    ASSERT_TRUE(TapNamed(host, "LanguageButton"));
    host.Step(2);
    EXPECT_TRUE(host.LogContains("SettingsSC : ShowDialogSwitchLanguage"));
    TapLanguage(Language::Russian);
    // The popup closes, the game data reloads and the screen comes back in Russian.
    ASSERT_TRUE(host.StepUntil([] { return Shell::LocalizationManager::Instance()->CurrentLanguage() == Language::Russian; }, 60));
    // All three have to hold in the same frame: the popup is gone, the scene is ready and the
    // title is translated. Any one alone could be true while the screen is still being rebuilt.
    ASSERT_TRUE(host.StepUntil([&] { return !FindComponent<Shell::LanguagePopupVC>() && Ready(app::kSettingsSceneName) &&
                                            TextOf("Title") == "Настройки"; }, 600));
    EXPECT_TRUE(host.LogContains("GameDataManager Initialized"));
    EXPECT_EQ(TextOf("LanguageButton"), "Русский");
    // Found anew, since the screen pointer taken above belongs to the screen before the reload.
    EXPECT_FALSE(FindComponent<Shell::SettingsSC>()->_soundsSwitch->IsOn());

    ASSERT_TRUE(TapNamed(host, "BackButton"));
    ASSERT_TRUE(WaitReady("MainMenuScene"));
    EXPECT_TRUE(host.LogContains("SettingsSC : BackBtnTapped"));

    host.Restart();
    // Registration has to be repeated after each restart, before the first scene loads.
    app::RegisterAll();
    // No questions are expected this time, which also shows that the consent answers outlived the
    // restart.
    ToSettings(false);
    EXPECT_EQ(Shell::LocalizationManager::Instance()->CurrentLanguage(), Language::Russian);
    EXPECT_EQ(TextOf("Title"), "Настройки");
    screen = FindComponent<Shell::SettingsSC>();
    EXPECT_FALSE(screen->_soundsSwitch->IsOn());
    EXPECT_FALSE(screen->_musicSwitch->IsOn());
    EXPECT_FALSE(screen->_vibrationSwitch->IsOn());
}

TEST_F(SettingsScreen, ATapOnARowCaptionTogglesItsSwitchOnce) {
    ToSettings();
    auto* screen = FindComponent<Shell::SettingsSC>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TapNamed(host, "MusicRow"));  // the middle of the row: its caption, not the switch
    host.Step(2);
    EXPECT_FALSE(Settings().MusicEnabled());
    EXPECT_FALSE(screen->_musicSwitch->IsOn());
    // Guards against the row and the switch both handling one tap: that would log two lines and
    // leave the music on, as if nothing had been tapped.
    EXPECT_EQ(engine::Log::CountContaining("SettingsSC : MusicSwitchTapped"), 1u);
    ASSERT_TRUE(TapNamed(host, "MusicSwitch"));  // the switch itself still toggles it once
    host.Step(2);
    EXPECT_TRUE(Settings().MusicEnabled());
    // The count runs on from the first tap, so one more toggle makes it 2.
    EXPECT_EQ(engine::Log::CountContaining("SettingsSC : MusicSwitchTapped"), 2u);
}

TEST_F(SettingsScreen, LinksOpenAFifthOfASecondAfterEachTap) {
    ToSettings();
    ASSERT_TRUE(TapNamed(host, "GameInfoTabButton"));
    host.Step(2);
    engine::Application::ClearOpenedUrls();
    const std::string mail = Settings().GetSupportEmailString();
    struct Case {
        const char* button;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"WriteUsButton", mail},
        {"SupportButton", mail},
        {"SocialOneButton", "https://example.com/social/one"},
        {"SocialTwoButton", "https://example.com/social/two"},
        {"SiteButton", "https://example.com"},
        {"PrivacyPolicyButton", "https://example.com/privacy"},
        {"TermsButton", "https://example.com/terms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each button, so the list compared below holds this button's openings and
        // nothing else.
        engine::Application::ClearOpenedUrls();
        ASSERT_TRUE(TapNamed(host, c.button));
        ASSERT_TRUE(TapNamed(host, c.button));  // two taps, two openings
        host.Step(2);
        // Two frames after the second tap the delay is still running for both, so nothing may have
        // opened yet. The further 0.25 s is longer than the delay of a fifth of a second and lets
        // both through.
        EXPECT_TRUE(engine::Application::OpenedUrls().empty());
        host.StepSeconds(0.25f);
        EXPECT_EQ(engine::Application::OpenedUrls(), (std::vector<std::string>{c.url, c.url}));
    }
    // The subject is the escaped device description.
    const std::string prefix = "mailto:support@example.com?subject=";
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    ASSERT_EQ(mail.rfind(prefix, 0), 0u);
    const std::string subject = mail.substr(prefix.size());
    EXPECT_EQ(subject, Shell::SettingsManager::EscapeDataString(Shell::SettingsManager::GetAboutDeviceString()));
    // A raw space, bracket, comma, ampersand or question mark could break the link or cut the
    // subject short.
    EXPECT_EQ(subject.find_first_of(" (),&?"), std::string::npos);
    // %20%28 is an escaped space and opening bracket. Finding it shows that the description did
    // contain such characters, so the check above is not passed by a text without any.
    EXPECT_NE(subject.find("%20%28"), std::string::npos);
}

TEST_F(SettingsScreen, ReviewSignInLogoAndTheBackKey) {
    ToSettings();
    engine::Application::ClearOpenedUrls();
    ASSERT_TRUE(TapNamed(host, "ReviewButton"));
    host.StepSeconds(0.5f);
    EXPECT_TRUE(host.LogContains("SettingsSC : ReviewBtnTapped"));
    // Compares the whole list, so a second opening from one tap would fail too.
    EXPECT_EQ(engine::Application::OpenedUrls(), std::vector<std::string>{Settings().GetStoreLink()});

    ASSERT_TRUE(TapNamed(host, "SignInButton"));
    ASSERT_TRUE(host.StepUntil([] { return Find("MessagePopup") != nullptr; }, 60));
    host.StepSeconds(0.5f);
    ASSERT_TRUE(TapNamed(host, "YesButton"));
    ASSERT_TRUE(host.StepUntil([] { return Find("MessagePopup") == nullptr; }, 120));
    EXPECT_TRUE(host.LogContains("DummySignIn : SignIn"));
    EXPECT_TRUE(Find("SignInButton"));  // no answer comes: the button stays

    // The back key while the language popup is open or hiding stays on the screen.
    ASSERT_TRUE(TapNamed(host, "LanguageButton"));
    host.Step(2);
    BackKey();  // still appearing: the popup stays, the screen too
    host.StepSeconds(0.6f);
    ASSERT_TRUE(FindComponent<Shell::LanguagePopupVC>());
    BackKey();  // closes the popup
    host.Step(2);
    BackKey();  // while it hides
    // Long enough for the popup to finish hiding. The three presses so far must have closed it
    // without one of them reaching the screen, hence the unchanged scene and the missing log line.
    host.StepSeconds(1);
    EXPECT_FALSE(FindComponent<Shell::LanguagePopupVC>());
    EXPECT_EQ(ActiveScene(), app::kSettingsSceneName);
    EXPECT_FALSE(host.LogContains("SettingsSC : BackBtnTapped"));
    // With no popup left, the same key now leaves for the menu.
    BackKey();
    ASSERT_TRUE(WaitReady("MainMenuScene"));

    ASSERT_TRUE(TapNamed(host, "SettingsButton"));
    ASSERT_TRUE(WaitReady(app::kSettingsSceneName));
    ASSERT_TRUE(TapNamed(host, "GameInfoTabButton"));
    host.Step(2);
    auto* screen = FindComponent<Shell::SettingsSC>();
    // The count after each tap is collected and compared as a whole: it climbs to 4 and the fifth
    // tap brings it back to 0.
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(TapNamed(host, "Logo"));
        host.Step(2);
        counts.push_back(screen->logoTapCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 0}));
}

}  // namespace
