// Each screen `game --scene` opens without the splash starts the app itself and becomes
// interactive: the game screen on the next level of the plan, the level-complete screen on the
// last completed one.

#include <cctype>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_screen.h"
#include "shell/core/localization_manager.h"
#include "shell/core/progress_data.h"
#include "shell/screens/settings_sc.h"
#include "tests/app/app_flow_support.h"

namespace app_flow {
namespace {

class DirectOpen : public AppFlowFixture {
protected:
    // Consent answered and, from an older save, the first `levelsPassed` levels done.
    void Returning(int levelsPassed) {
        // Must be called before LoadScene, so that the starting app finds the consent answers and
        // the progress file in place.
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        const auto path = Shell::GameProgressDataProvider::FilePath();
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the save is fully written
        // before a scene loads.
        std::ofstream(path) << "{\"levelsPassed\": " << levelsPassed << ", \"completedLogicGamesDict\": {}}";
    }

    // Level numbers count from 1, so after Returning(3) the last completed level is Level(3) and
    // the next is Level(4). It needs the GameDataManager instance, so the tests call it once the
    // screen is up.
    static Shell::LevelDataPtr Level(int number) {
        return Shell::GameDataManager::Instance()->GetLevelDataByLevelNumber(number);
    }

    // The caption or text of the named object.
    static std::string TextOf(const std::string& name) {
        engine::GameObject* go = Find(name);
        // Children are searched too, so a button's name leads to its caption. A missing object or
        // text gives a marker naming it, which then shows up in the failed comparison.
        auto* text = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<no text " + name + ">");
    }

    // Every shown text of the screen that reads as a string-table key ("kPlay", "kLevel 5").
    static std::vector<std::string> RawKeys() {
        std::vector<std::string> keys;
        for (const auto& object : engine::Engine::Current().objects()) {
            // Empty slots and hidden objects are skipped, as only text on the screen matters.
            if (!object || !object->activeInHierarchy()) continue;
            auto* text = object->GetComponent<engine::Text>();
            const std::string s = text ? text->text() : std::string();
            // A lower-case k followed by a capital marks a key: "kPlay" is caught, "k" alone or
            // "kilo" is not. The cast keeps isupper defined for the non-ASCII bytes of translated
            // text.
            if (s.size() > 1 && s[0] == 'k' && std::isupper(static_cast<unsigned char>(s[1]))) keys.push_back(s);
        }
        return keys;
    }
};

// Opened directly in the stored language, each screen shows its texts in it, never their keys.
struct DirectTexts {
    const char* scene;
    const char* language;
};

class DirectOpenTexts : public DirectOpen, public ::testing::WithParamInterface<DirectTexts> {};

TEST_P(DirectOpenTexts, TheScreenShowsItsTextsInTheStoredLanguage) {
    using Shell::LocalizedText;
    // Copied into a std::string so that the comparisons below compare text and not pointers.
    const std::string scene = GetParam().scene;
    Returning(3);
    engine::PlayerPrefs::SetString("savedLanguage", GetParam().language);
    host.LoadScene(scene);
    if (scene == "GameScene") {
        ASSERT_TRUE(WaitGame()) << "at " << ActiveScene();
    } else {
        ASSERT_TRUE(WaitReady(scene.c_str())) << "at " << ActiveScene();
    }
    host.StepSeconds(2);
    // Checked before any label, because the expected texts come from the same localization table:
    // in a wrong language both sides would still agree.
    ASSERT_EQ(Shell::LocalizationManager::Instance()->LanguageIdForCurrentLocale(), GetParam().language);
    // Passes a translation through but fails if it equals its key, so a missing entry cannot match
    // an equally untranslated label.
    auto expect = [](const std::string& key, const std::string& text) {
        EXPECT_NE(text, key) << "the table has " << key;
        return text;
    };
    std::vector<std::pair<std::string, std::string>> labels;
    if (scene == "MainMenuScene") {
        labels = {{"Logo", expect("kGameTitle", LocalizedText::T("kGameTitle"))},
                  {"PlayButton", expect("kPlay", LocalizedText::T("kPlay"))},
                  {"SettingsButton", expect("kSettings", LocalizedText::T("kSettings"))}};
    } else if (scene == "GameScene") {
        // Three levels are done, so the label has to read the translated word followed by 4.
        labels = {{"LevelLabel", expect("kLevel", LocalizedText::T("kLevel")) + " 4"}};
    } else {
        std::string done = expect("kLevelsDone", LocalizedText::T("kLevelsDone"));
        // The table's text must contain "#num"; without it find returns npos and replace throws.
        done.replace(done.find("#num"), 4, "3");
        labels = {{"Title", expect("kLevelCompleteTitle", LocalizedText::T("kLevelCompleteTitle"))},
                  {"LevelsDone", done},
                  {"ContinueButton", expect("kContinue", LocalizedText::T("kContinue"))}};
    }
    for (const auto& [name, text] : labels) EXPECT_EQ(TextOf(name), text) << name;
    // Catches untranslated texts anywhere on the screen, including those not listed in labels.
    EXPECT_EQ(RawKeys(), std::vector<std::string>{});
}

// Three screens in two languages; the generator yields names such as GameScene_ru, which must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ScenesAndLanguages, DirectOpenTexts,
                         ::testing::Values(DirectTexts{"MainMenuScene", "ru"}, DirectTexts{"GameScene", "ru"},
                                           DirectTexts{"LevelCompleteScene", "ru"}, DirectTexts{"MainMenuScene", "en"},
                                           DirectTexts{"GameScene", "en"}, DirectTexts{"LevelCompleteScene", "en"}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.language; });

TEST_F(DirectOpen, TheMainMenuStartsAndItsSettingsButtonOpensTheSettings) {
    Returning(0);
    host.LoadScene("MainMenuScene");
    ASSERT_TRUE(WaitReady("MainMenuScene")) << "at " << ActiveScene();
    ASSERT_TRUE(TapNamed(host, "SettingsButton"));
    EXPECT_TRUE(WaitReady(app::kSettingsSceneName)) << "at " << ActiveScene();
}

TEST_F(DirectOpen, TheGameScreenPlaysTheNextLevelOfThePlanAndPauses) {
    Returning(3);
    host.LoadScene("GameScene");
    Shell::GameSC* game = WaitGame();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    const Shell::LevelDataPtr next = Level(4);
    EXPECT_EQ(game->sceneParameters().logicGameType, next->logicGameType());
    // A level is identified by its kind and its index among levels of that kind, not by its number
    // in the plan.
    EXPECT_EQ(game->sceneParameters().levelIndex, next->indexInTheListOfThisTypeOfGame());
    host.StepSeconds(1);
    ASSERT_TRUE(TapNamed(host, "PauseButton"));
    EXPECT_TRUE(host.StepUntil([] { return Find("PausePopup") != nullptr; }, 120));
}

TEST_F(DirectOpen, TheLevelCompleteScreenShowsTheLastCompletedLevelAndContinuesToTheNext) {
    Returning(3);
    host.LoadScene("LevelCompleteScene");
    // Waits for the button as well as the scene, since the test taps it later and a ready scene
    // alone might not have it yet.
    ASSERT_TRUE(host.StepUntil([] { return Ready("LevelCompleteScene") && Find("ContinueButton"); }, 900))
        << "at " << ActiveScene();
    auto* screen = FindComponent<Shell::LevelCompleteSC>();
    ASSERT_NE(screen, nullptr);
    const Shell::LevelDataPtr last = Level(3);
    EXPECT_EQ(screen->sceneParameters().logicGameType, last->logicGameType());
    EXPECT_EQ(screen->sceneParameters().indexOfLogicGameType, last->indexInTheListOfThisTypeOfGame());
    EXPECT_EQ(screen->sceneParameters().totalLevelsComplete, 3);
    // The rank in progress is the one after the player's current rank: a rankIndex of 0 must show
    // 1.
    EXPECT_EQ(screen->sceneParameters().currentInProgressRankIndex,
              Shell::GameDataManager::Instance()->playerData().rankIndex() + 1);
    host.StepSeconds(2);
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    Shell::GameSC* game = WaitGame();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    // Continue has to lead on to level 4, not replay level 3, which the screen was showing.
    EXPECT_EQ(game->sceneParameters().logicGameType, Level(4)->logicGameType());
}

}  // namespace
}  // namespace app_flow
