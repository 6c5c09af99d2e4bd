// Every text of the screens and popups fits its frame, in both languages at phone, tablet and notch
// sizes: no word wider than its frame (broken between letters) and no line below its frame's
// height (wrapped out of sight). The game screen's texts are tried with every kind's task line,
// every kind's rules and the largest level number.

#include <algorithm>
#include <functional>

#include "app/settings_screen.h"
#include "app_flow_support.h"
#include "engine/platform/prefs.h"
#include "engine/sdl/window.h"
#include "engine/ui/font.h"
#include "shell/core/localization_manager.h"
#include "shell/screens/game_texts.h"
#include "shell/ui/all_levels_complete_popup_vc.h"
#include "shell/ui/info_popup_vc.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/pause_popup_vc.h"

namespace {

using namespace app_flow;

// Drives the app from the consent questions through the menu, a game, the level-complete screen
// and the settings, stopping at each to measure the texts on show. Misfit judges one text and uses
// PathOf to say where it sits; ExpectTextsFit applies it to the texts now visible, and EveryPopup
// repeats that with each popup in its table laid over the current screen. A misfit is a non-fatal
// failure, so one run reports all it meets, while a missed tap or screen stops the test, because
// later steps start from the screen the earlier ones reached.
std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// Where a text does not fit its rect, else empty. Measured in canvas units at the size used.
std::string Misfit(engine::Text& text) {
    if (text.text().empty()) return {};
    // The fallback has to match the font the text is drawn with, or the widths below mean nothing.
    // With no font at all the text counts as fitting.
    const engine::FontPtr font = text.font() ? text.font() : engine::Font::Default();
    if (!font) return {};
    const engine::Rect rect = text.rectTransform()->rect();
    const int size = text.fontSizeUsed();
    const bool bold = text.fontStyle() == engine::FontStyle::Bold;
    // A single letter serves as the ruler: its layout gives the height of any number of lines at
    // this size and spacing.
    const engine::TextLayout one = engine::LayoutText(*font, "A", size, bold, false, 0);
    // Ends as the largest number of lines whose height stays within the frame plus one unit of
    // slack. If one, two and three lines took 30, 60 and 90 in a frame 70 high, the limit is 71
    // and room stops at 2. A frame too low for one line leaves 0, so any line in it is reported.
    int room = 0;
    while (one.HeightOf(static_cast<size_t>(room) + 1, text.lineSpacing()) <= rect.height + 1) ++room;
    const int lines = text.lineCount();
    std::string words = text.text();
    // With each space turned into a line break every word stands on its own line, so the widest
    // line of the layout is the widest word. A text that does not wrap keeps its spaces and must
    // fit as whole lines.
    if (text.horizontalOverflow() == engine::HorizontalWrapMode::Wrap) std::replace(words.begin(), words.end(), ' ', '\n');
    const float widest = engine::LayoutText(*font, words, size, bold, text.supportRichText(), 0).width;
    std::string fault;
    if (widest > rect.width + 1) fault += " a word " + std::to_string(widest) + " wide in " + std::to_string(rect.width);
    if (lines > room) fault += " " + std::to_string(lines) + " lines where " + std::to_string(room) + " fit";
    return fault.empty() ? fault : PathOf(text.gameObject()) + " \"" + text.text() + "\":" + fault;
}

void ExpectTextsFit(const std::string& where) {
    SCOPED_TRACE(where);
    // Inactive objects and disabled texts are skipped, so a tab or popup has to be open before its
    // texts are checked at all.
    for (const auto& object : engine::Engine::Current().objects()) {
        if (!object || !object->activeInHierarchy()) continue;
        auto* text = object->GetComponent<engine::Text>();
        if (!text || !text->enabled() || !text->rectTransform()) continue;
        const std::string misfit = Misfit(*text);
        EXPECT_TRUE(misfit.empty()) << misfit;
    }
}

// One run of the test: a device profile by name and the language code stored before startup. Both
// also form the test's name.
struct Case {
    const char* profile;
    const char* language;
};

class ScreenTexts : public ::testing::TestWithParam<Case> {
protected:
    // Held by pointer because the screen size, dpi and safe area come from the test parameter,
    // known only in SetUp.
    std::unique_ptr<TestHost> host;

    void SetUp() override {
        const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(GetParam().profile);
        ASSERT_TRUE(profile);
        host = std::make_unique<TestHost>(engine::testing::TestHostOptions{
            .screen_width = profile->width, .screen_height = profile->height, .dpi = profile->dpi,
            .safe_area = profile->safe_area, .file_prefs = true});
        app::RegisterAll();
        // This setting lives outside the fixture, so TearDown clears it again and the next test
        // does not inherit the provider.
        app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
        // Stored once the host is up and before any scene loads, so that the startup already finds
        // the language.
        engine::PlayerPrefs::SetString("savedLanguage", GetParam().language);
    }
    void TearDown() override { app::SetAdsProviderForStartup(nullptr); }

    // Each shell popup in turn over the current screen, checked once it has shown.
    void EveryPopup(const std::string& screen) {
        // Looked up on each call, as the test calls this on different screens. A failed assert
        // here leaves only this helper, not the test that called it.
        auto* popups = FindComponent<Kestrova::PopupsController>();
        ASSERT_TRUE(popups);
        using T = Shell::PausePopupVC::SwitchType;
        using M = Shell::MessagePopupExtensions;
        using I = Shell::InfoPopupExtensions;
        // Each entry is a function, so a popup is created only when its turn comes. The callbacks
        // are null because no popup button is pressed here; the lambdas refer to locals and must
        // not outlive this call.
        const std::pair<const char*, std::function<void()>> shows[] = {
            {"like", [&] { M::SetupLikeGamePopup(popups->Create<Shell::MessagePopupVC>(), nullptr, nullptr); }},
            {"reset", [&] { M::SetupWantToResetYourProgressPopup(popups->Create<Shell::MessagePopupVC>(), nullptr); }},
            {"next level", [&] { M::SetupWantToGoToNextLevelPopup(popups->Create<Shell::MessagePopupVC>(), nullptr); }},
            {"sign in", [&] { M::SetupSignInPopup(popups->Create<Shell::MessagePopupVC>(), nullptr); }},
            {"no internet", [&] { I::SetupNoInternetPopup(popups->Create<Shell::InfoPopupVC>()); }},
            {"skip error", [&] { I::SetupAdForSkipLevelNotLoadedPopup(popups->Create<Shell::InfoPopupVC>()); }},
            {"before advert", [&] {
                 I::SetupTextBeforeShowRewardedAdPopup(popups->Create<Shell::InfoPopupVC>(),
                                                       Shell::LocalizedText::T("kWantToGoToNextLevel"), nullptr);
             }},
            {"pause", [&] {
                 auto* p = popups->Create<Shell::PausePopupVC>();
                 // All three switches are passed, so that each one's caption is there to be
                 // measured.
                 p->Setup({{T::Sounds, true}, {T::Music, true}, {T::Vibration, true}}, nullptr, nullptr, nullptr);
                 p->Show(nullptr);
             }},
            {"all levels complete", [&] {
                 auto* p = popups->Create<Shell::AllLevelsCompletePopupVC>();
                 p->Setup(nullptr);
                 p->Show(nullptr);
             }},
        };
        for (const auto& [name, show] : shows) {
            show();
            // The first wait lets the popup finish appearing, the second lets it go before the
            // next one is created, so that two popups are not measured together.
            host->StepSeconds(0.6f);
            ExpectTextsFit(screen + ", " + name + " popup");
            popups->HideAllPopups();
            host->StepSeconds(0.6f);
        }
    }
};

TEST_P(ScreenTexts, EveryTextFitsItsFrame) {
    host->LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host->StepUntil([] { return Find("AcceptButton") != nullptr; }, 600));
    host->StepSeconds(0.6f);
    ExpectTextsFit("policy question");
    ASSERT_TRUE(TapNamed(*host, "AcceptButton"));
    ASSERT_TRUE(host->StepUntil([] { return Find("AgePopup") != nullptr; }, 120));
    host->StepSeconds(0.6f);
    ExpectTextsFit("age question");
    // Enters the age 30 on the popup's keys and confirms it, with two frames after each tap.
    for (const char* key : {"Digit3", "Digit0", "OK"}) {
        ASSERT_TRUE(TapNamed(*host, key));
        host->Step(2);
    }
    ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    host->StepSeconds(0.5f);
    ExpectTextsFit("main menu");
    EveryPopup("main menu");

    ASSERT_TRUE(TapNamed(*host, "PlayButton"));
    Shell::GameSC* game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(1.0f);
    ExpectTextsFit("game screen");
    // The level label with the largest number, the task line of every kind and every kind's rules.
    const int levels = Shell::GameDataManager::Instance()->GetLevelsCount();
    // The label is written directly instead of opening that level; the highest number has the most
    // digits and so needs the most room.
    game->_levelNameLabel->SetText(Shell::LocalizedText::T("kLevel") + " " + std::to_string(levels));
    ExpectTextsFit("game screen, level " + std::to_string(levels));
    auto* texts = game->_logicGameTextController.get();
    ASSERT_TRUE(texts);
    // The check passes over inactive objects, so with this label hidden the loop below would prove
    // nothing about the task lines.
    texts->_topTextLabel->gameObject()->SetActive(true);
    // The bound is written out here and in the rules loop below; a kind numbered 16 or higher
    // would go unchecked until both are raised.
    for (int kind = 0; kind < 16; ++kind) {
        const std::string name = Kestrova::ToText(static_cast<LogicGameType>(kind));
        // SticksFigures has three task lines, the other kinds one. The key is put together from
        // the name and the variant, so Pipes gives kPipesDescription1.
        for (int variant = 1; variant <= (kind == static_cast<int>(LogicGameType::SticksFigures) ? 3 : 1); ++variant) {
            texts->_topTextLabel->SetText(Shell::LocalizedText::T("k" + name + "Description" + std::to_string(variant)));
            ExpectTextsFit("game screen, task of " + name);
        }
    }
    auto* popups = FindComponent<Kestrova::PopupsController>();
    for (int kind = 0; kind < 16; ++kind) {
        const auto type = static_cast<LogicGameType>(kind);
        popups->Create<Shell::LogicGameRulesPopupVC>()
            ->Setup(game->_logicGameRulesConfig->GetLogicGameRuleData(type), nullptr, nullptr)
            ->Show(nullptr);
        host->StepSeconds(0.6f);
        ExpectTextsFit(std::string("rules of ") + Kestrova::ToText(type));
        popups->HideAllPopups();
        host->StepSeconds(0.6f);
    }
    EveryPopup("game screen");

    // Calls the win handler directly, which reaches the level-complete screen without solving the
    // puzzle.
    game->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return Ready("LevelCompleteScene"); }, 600));
    host->StepSeconds(1.5f);
    ExpectTextsFit("level complete");

    Shell::ScenesHelper::Open(Shell::ScenesHelper::SceneType::SettingsScene, false);
    ASSERT_TRUE(host->StepUntil([] { return Ready(app::kSettingsSceneName); }, 600));
    host->StepSeconds(0.5f);
    ExpectTextsFit("settings");
    // The two tabs are checked one after the other, since the texts of the tab not shown are
    // skipped.
    ASSERT_TRUE(TapNamed(*host, "GameInfoTabButton"));
    host->StepSeconds(0.3f);
    ExpectTextsFit("settings, about");
    ASSERT_TRUE(TapNamed(*host, "SettingsTabButton"));
    host->Step(2);
    ASSERT_TRUE(TapNamed(*host, "LanguageButton"));
    host->StepSeconds(0.6f);
    ExpectTextsFit("language popup");
}

// The generated names, such as phone_en, must be unique and hold only letters, digits and
// underscores, as GoogleTest requires; a new profile name has to keep to that.
INSTANTIATE_TEST_SUITE_P(ProfilesAndLanguages, ScreenTexts,
                         ::testing::Values(Case{"phone", "en"}, Case{"phone", "ru"}, Case{"tablet", "en"},
                                           Case{"tablet", "ru"}, Case{"notch", "en"}, Case{"notch", "ru"}),
                         [](const auto& info) { return std::string(info.param.profile) + "_" + info.param.language; });

}  // namespace
