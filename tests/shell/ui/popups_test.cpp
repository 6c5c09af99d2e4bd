// The shell's popups from their real templates, driven by taps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/sound/sounds_manager.h"
#include "engine/platform/application.h"
#include "shell/core/settings_manager.h"
#include "shell/ui/all_levels_complete_popup_vc.h"
#include "shell/ui/info_popup_vc.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/pause_popup_vc.h"
#include "tests/shell/support/startup_scene.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::testing::Tap;
using uikit_test::Screen;
using uikit_test::TapChild;

namespace {

// The popups are built from their templates on a test screen and operated by taps at child paths,
// and the tests then read labels, callback counters and opened pages. A popup takes time to show
// and hide, so frames are stepped after it is opened and again before its closing is checked.
// Unless strings are loaded, labels show their localization keys, which is why the expected texts
// are keys. The last part connects the pause popup to a real settings manager, so a switch tap
// runs through the callback into stored preferences and can be read back after a restart.
bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// Taps outside the popup body, on the dimmed background.
void TapBackground(engine::testing::TestHost& host) { Tap(host, {30, 30}); }

TEST(MessagePopupTest, YesTappedTwiceRunsTheCallerOnce) {
    Screen screen;
    // The counter is captured by reference and has to outlive the popup, which may still run the
    // callback while frames are stepped.
    int yes = 0;
    auto* popup = screen.popups()->Create<MessagePopupVC>();
    MessagePopupExtensions::SetupWantToResetYourProgressPopup(popup, [&yes] { ++yes; });
    screen.host().StepSeconds(0.5f);
    engine::Transform* root = popup->transform();
    TapChild(screen.host(), root, "Body/YesButton");
    TapChild(screen.host(), root, "Body/YesButton");  // during the hide
    // The first tap runs the callback at once and starts the hide. The popup still exists at the
    // second tap, so it has to ignore that one itself.
    EXPECT_EQ(yes, 1);
    screen.host().StepSeconds(0.5f);
    EXPECT_FALSE(screen.popups()->HasActivePopup());
}

// The message and caption are localization keys. The two flags tell whether the cube picture and
// the no button are visible.
struct CannedCase {
    const char* name;
    std::function<MessagePopupVC*(MessagePopupVC*)> setup;
    const char* message;
    const char* yesCaption;
    bool cube;
    // The sign-in popup is the case with a single answer; it is dismissed by a tap on the
    // background.
    bool noButton;
};

TEST(MessagePopupTest, CannedSetUpsShowTheirTextsAndParts) {
    const std::vector<CannedCase> cases = {
        {"like", [](MessagePopupVC* p) { return MessagePopupExtensions::SetupLikeGamePopup(p, nullptr, nullptr); },
         "kDidYouLikeGame", "kYes", true, true},
        {"reset", [](MessagePopupVC* p) { return MessagePopupExtensions::SetupWantToResetYourProgressPopup(p, nullptr); },
         "kWantToResetYourProgress", "kYes", true, true},
        {"next level", [](MessagePopupVC* p) { return MessagePopupExtensions::SetupWantToGoToNextLevelPopup(p, nullptr); },
         "kWantToGoToNextLevel", "kNextLevel", false, true},
        {"sign in", [](MessagePopupVC* p) { return MessagePopupExtensions::SetupSignInPopup(p, nullptr); },
         "kSignInPopupMessage", "kSignIn", false, false},
    };
    // One screen serves all the cases, so each popup has to be closed before the next is created,
    // or the final check would find it still active.
    Screen screen;
    for (const CannedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popup = screen.popups()->Create<MessagePopupVC>();
        // The set-up must hand back the popup it was given, since callers chain on the result.
        ASSERT_EQ(c.setup(popup), popup);
        screen.host().StepSeconds(0.5f);
        EXPECT_EQ(popup->_messageLabel->text(), c.message);
        EXPECT_EQ(popup->_yesBtnText->text(), c.yesCaption);
        // Visibility is read in the hierarchy, so a part also counts as hidden when one of its
        // parents is inactive.
        EXPECT_EQ(Active(popup->_cubeImg), c.cube);
        EXPECT_EQ(Active(popup->_noBtn), c.noButton);
        EXPECT_TRUE(popup->HideOnBgTapEnabled());
        TapBackground(screen.host());
        screen.host().StepSeconds(0.5f);
        EXPECT_FALSE(screen.popups()->HasActivePopup());
    }
}

TEST(MessagePopupTest, LikePopupRunsReviewOnYesAndHideCallbackAfterTheHideHowerverClosed) {
    // The hidden callback belongs to the closing and not to a particular button, so the three ways
    // out must end alike apart from the review call.
    for (const char* way : {"yes", "no", "background"}) {
        SCOPED_TRACE(way);
        Screen screen;
        // Both callbacks write to one list, so their order is checked as well as their number.
        std::vector<std::string> calls;
        auto* popup = screen.popups()->Create<MessagePopupVC>();
        MessagePopupExtensions::SetupLikeGamePopup(popup, [&calls] { calls.push_back("review"); },
                                                   [&calls] { calls.push_back("hidden"); });
        screen.host().StepSeconds(0.5f);
        const std::string w = way;
        if (w == "background")
            TapBackground(screen.host());
        else
            TapChild(screen.host(), popup->transform(), w == "yes" ? "Body/YesButton" : "Body/NoButton");
        // Right after the tap only the review may have run. The hidden callback waits for the end
        // of the hide animation, so code that opens the next screen from it does not overlap this
        // popup.
        EXPECT_EQ(calls, w == "yes" ? std::vector<std::string>{"review"} : std::vector<std::string>{});
        EXPECT_TRUE(screen.popups()->HasActivePopup());  // still hiding
        screen.host().StepSeconds(0.5f);
        // A yes gives review and then hidden; a no or a background tap gives hidden alone.
        EXPECT_EQ(calls, w == "yes" ? (std::vector<std::string>{"review", "hidden"}) : std::vector<std::string>{"hidden"});
        EXPECT_FALSE(screen.popups()->HasActivePopup());
    }
}

TEST(InfoPopupTest, ButtonRunsItsCallbackOnEveryTapAndAdSetUpSwapsTheButtons) {
    Screen screen;
    int taps = 0;
    auto* popup = screen.popups()->Create<InfoPopupVC>();
    // This set-up shows the ad button in place of the default one, and the text is passed
    // ready-made, not as a key.
    InfoPopupExtensions::SetupTextBeforeShowRewardedAdPopup(popup, "Watch to skip", [&taps] { ++taps; });
    screen.host().StepSeconds(0.5f);
    EXPECT_EQ(popup->_titleLabel->text(), "kMessage");
    EXPECT_EQ(popup->_messageLabel->text(), "Watch to skip");
    EXPECT_FALSE(Active(popup->_defaultBtn));
    ASSERT_TRUE(Active(popup->_adBtn));
    EXPECT_EQ(popup->_adBtn->GetComponentInChildren<engine::Text>()->text(), "kWatchTheAd");
    TapChild(screen.host(), popup->transform(), "Body/AdButton");
    TapChild(screen.host(), popup->transform(), "Body/AdButton");
    // Unlike the yes button of a message popup, this one neither hides the popup nor blocks a
    // second tap, so a caller that must act once has to guard against repeats.
    EXPECT_EQ(taps, 2);

    // The reference turns empty when its object is destroyed, which allows the last check to prove
    // that the popup is gone. A raw pointer would still look valid.
    engine::Ref<InfoPopupVC> oops = screen.popups()->Create<InfoPopupVC>();
    InfoPopupExtensions::SetupAdForSkipLevelNotLoadedPopup(oops.get());
    screen.host().StepSeconds(0.5f);
    EXPECT_EQ(oops->_titleLabel->text(), "kOops");
    EXPECT_EQ(oops->_messageLabel->text(), "kSkipLevelError");
    TapChild(screen.host(), oops->transform(), "Body/DefaultButton");  // closes it
    screen.host().StepSeconds(0.5f);
    EXPECT_FALSE(oops);
}

// The number of labels is fixed by the template. Spare labels are switched off, and texts beyond
// the last label are dropped with a warning.
TEST(LogicGameRulesPopupTest, PlacesAsManyTextsAsItHasLabelsAndWarnsOfTheRest) {
    struct Case {
        int texts;
        int shown;
        bool warning;
    };
    // Three texts leave labels 3 and 4 inactive. Six texts fill all five labels, and the sixth,
    // kRule5, is not shown.
    for (Case c : {Case{3, 3, false}, Case{6, 5, true}}) {
        SCOPED_TRACE(c.texts);
        Screen screen;
        std::vector<LogicGameRulesPopupVC::RuleText> texts;
        // Each text gets its own position, for example {20, -100} for index 2, so a text placed on
        // the wrong label would be noticed.
        for (int i = 0; i < c.texts; ++i)
            texts.push_back({"kRule" + std::to_string(i), {10.0f * static_cast<float>(i), -50.0f * static_cast<float>(i)}});
        auto* popup = screen.popups()->Create<LogicGameRulesPopupVC>();
        // The expected counts below rest on five labels, so a changed template stops the test here
        // with a clear reason.
        ASSERT_EQ(popup->_textsGOs.size(), 5u);
        popup->Setup(texts, engine::LoadSprite("UI/cube"), nullptr)->Show(nullptr);
        EXPECT_TRUE(popup->HideOnBgTapEnabled());
        for (int i = 0; i < 5; ++i) {
            engine::Text* label = popup->_textsGOs[static_cast<size_t>(i)].get();
            // The label's own flag is read, as that is what Setup switches, independently of its
            // parents.
            EXPECT_EQ(label->gameObject()->activeSelf(), i < c.shown) << i;
            if (i >= c.shown) continue;
            EXPECT_EQ(label->text(), "kRule" + std::to_string(i));
            EXPECT_EQ(label->rectTransform()->anchoredPosition(), texts[static_cast<size_t>(i)].position);
        }
        // The log is compared in both directions: a warning is required with six texts and
        // forbidden with three.
        EXPECT_EQ(screen.host().LogContains("Not enought _textsGOs count!"), c.warning);
    }
}

TEST(AllLevelsCompletePopupTest, MainMenuRunsOnceAndWriteOpensTheStorePageAfterEachTap) {
    Screen screen;
    auto* settings = engine::GameObject::Create("Settings")->AddComponent<SettingsManager>();
    auto config = std::make_shared<AppConfigData>();
    // The two platform links differ, so the check of the store link below also shows which of them
    // is in use.
    config->SetCommon(std::make_shared<AppCommonConfigData>(
        nlohmann::json{{"_appLinkIOS", "https://example.com/app"}, {"_appLinkAndroid", "market://details?id=x"}}
            .get<AppCommonConfigData>()));
    settings->configData = config;
    // The URL list is static and may still hold pages opened by an earlier test.
    engine::Application::ClearOpenedUrls();
    int menu = 0;
    auto* popup = screen.popups()->Create<AllLevelsCompletePopupVC>();
    popup->Setup([&menu] { ++menu; })->Show(nullptr);
    screen.host().StepSeconds(0.5f);
    TapChild(screen.host(), popup->transform(), "Body/MainMenuButton");
    TapChild(screen.host(), popup->transform(), "Body/MainMenuButton");
    // The menu callback runs once although the popup stays open, so the popup has to remember that
    // the button was used.
    EXPECT_EQ(menu, 1);
    EXPECT_TRUE(popup);  // it does not hide itself

    const std::string store = settings->GetStoreLink();
    ASSERT_EQ(store, "https://example.com/app");
    TapChild(screen.host(), popup->transform(), "Body/WriteUsButton");
    TapChild(screen.host(), popup->transform(), "Body/WriteUsButton");
    // The taps click two frames apart; each opens the page 12 frames (0.2 s) after its click.
    screen.host().Step(8);
    // The steps fall between the two due times: 8 frames end before the first page opens, 3 more
    // pass the first but not the second, and 4 more pass both.
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
    screen.host().Step(3);
    EXPECT_EQ(engine::Application::OpenedUrls().size(), 1u);
    screen.host().Step(4);
    // The write button is not limited to one use, so two taps give two entries for the same page.
    EXPECT_EQ(engine::Application::OpenedUrls(), (std::vector<std::string>{store, store}));
}

// The game screen's handling of the pause popup's switches, through the settings manager.
class PauseScreen {
public:
    // The sounds manager is created before the settings manager, which is initialized here by a
    // routine. That routine needs frames, so the host is stepped until it reports completion. The
    // check is an EXPECT because an ASSERT returns from the function, which a constructor does not
    // permit.
    explicit PauseScreen(Screen& screen) : screen_(screen) {
        engine::GameObject::Create("Sounds")->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>();
        settings_ = engine::GameObject::Create("Settings")->AddComponent<SettingsManager>();
        settings_->configData = shell_test::MakeAppConfig({});
        settings_->StartRoutine(settings_->Initialize());
        EXPECT_TRUE(screen.host().StepUntil([this] { return settings_->IsInitialized(); }, 10));
    }

    // The switches start from the current settings, and each change is recorded before it is
    // passed on to the manager. The callbacks hold a pointer to this object, so it must live as
    // long as the popup can be tapped.
    PausePopupVC* Open() {
        auto* popup = screen_.popups()->Create<PausePopupVC>();
        using T = PausePopupVC::SwitchType;
        popup->Setup({{T::Sounds, settings_->SoundsEnabled()}, {T::Music, settings_->MusicEnabled()},
                      {T::Vibration, settings_->VibrationEnabled()}},
                     [this](T type, bool on) {
                         changes.emplace_back(type, on);
                         if (type == T::Sounds) settings_->SetSoundsEnabled(on);
                         if (type == T::Music) settings_->SetMusicEnabled(on);
                         if (type == T::Vibration) settings_->SetVibrationEnabled(on);
                     },
                     [this](PausePopupVC::ButtonType) { ++quits; }, nullptr);
        popup->Show(nullptr);
        screen_.host().StepSeconds(0.5f);
        return popup;
    }

    SettingsManager* settings() { return settings_; }
    // Changes are kept in order, so a test can see both which switch was tapped and the value it
    // reported.
    std::vector<std::pair<PausePopupVC::SwitchType, bool>> changes;
    int quits = 0;

private:
    // Only a reference is kept, so the screen must outlive this object.
    Screen& screen_;
    SettingsManager* settings_ = nullptr;
};

// Preferences go to files here, so the values can survive the restart. Music and vibration are
// toggled while sounds stays untouched, which shows that each switch is stored separately.
TEST(PausePopupTest, SwitchTapsReachTheCallbackAndPersistAcrossARestart) {
    Screen screen({.filePrefs = true});
    using T = PausePopupVC::SwitchType;
    // The initial vibration value is read and not assumed; the later checks are all relative to
    // it.
    bool vibrationAtFirst = false;
    {
        // The inner block ends before the restart, because the object and the popup pointer refer
        // to the scene that the restart replaces.
        PauseScreen game(screen);
        vibrationAtFirst = game.settings()->VibrationEnabled();
        PausePopupVC* popup = game.Open();
        EXPECT_TRUE(popup->_soundsSwitch->IsOn());
        EXPECT_TRUE(popup->_musicSwitch->IsOn());
        EXPECT_EQ(popup->_vibrationSwitch->IsOn(), vibrationAtFirst);
        // Setting the initial positions must not count as a user's change, or opening the popup
        // would write settings by itself.
        EXPECT_TRUE(game.changes.empty());  // Setup raises nothing
        TapChild(screen.host(), popup->transform(), "SafeArea/Body/MusicRow/Switch");
        TapChild(screen.host(), popup->transform(), "SafeArea/Body/VibrationRow/Switch");
        TapChild(screen.host(), popup->transform(), "SafeArea/Body/QuitButton");
        // The quit button reports through its own callback, so it adds nothing to the list of
        // changes.
        EXPECT_EQ(game.changes, (std::vector<std::pair<T, bool>>{{T::Music, false}, {T::Vibration, !vibrationAtFirst}}));
        EXPECT_EQ(game.quits, 1);
    }
    screen.Restart();
    // A second set of managers is created and initialized after the restart, so the values below
    // come from storage and not from the first objects.
    PauseScreen game(screen);
    PausePopupVC* popup = game.Open();
    EXPECT_TRUE(popup->_soundsSwitch->IsOn());
    EXPECT_FALSE(popup->_musicSwitch->IsOn());
    // Vibration must hold the opposite of its first value: if it was on at the start, it has to be
    // off now.
    EXPECT_EQ(popup->_vibrationSwitch->IsOn(), !vibrationAtFirst);
}

}  // namespace
