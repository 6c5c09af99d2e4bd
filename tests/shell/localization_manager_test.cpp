/*
 * Exercises language choice, string tables, labels, per-store texts and Russian plural endings. In
 * the manager tests, a culture name and saved preferences are set first, then Start creates a
 * manager and steps the host until its table is loaded. UseTables swaps the shipped tables for
 * small private ones and must run before the manager is made. Switching is asynchronous: the saved
 * id changes at once, the table follows on later steps, and a callback reports the result. The
 * plural tests and the key asset test work without a manager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/core/localization_manager.h"

using namespace Shell;
using engine::PlayerPrefs;
using engine::testing::TestHost;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    // The culture name and the assets path are global, so both are restored. The path is touched
    // only when UseTables changed it.
    void TearDown() override {
        SystemLanguageHelper::SetCultureName(std::nullopt);
        if (!assets.empty()) engine::Application::SetAssetsPath({});
    }

    // Creates the manager without starting it, so that a caller can step through initialization
    // itself. A folder set by UseTables is copied here, and calling UseTables later has no effect
    // on this manager.
    LocalizationManager* Make(std::vector<Language> supported = {Language::English, Language::Russian}) {
        auto* manager = engine::GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        manager->_supportedLanguages = std::move(supported);
        if (!folder.empty()) manager->_localizationFolderName = folder;
        return manager;
    }

    LocalizationManager* Start(std::vector<Language> supported = {Language::English, Language::Russian}) {
        auto* manager = Make(std::move(supported));
        manager->StartRoutine(manager->Initialize());
        EXPECT_TRUE(host.StepUntil([manager] { return manager->IsInitialized(); }, 20));
        host.Step(2);
        return manager;
    }

    // Tables of our own in a private assets folder.
    void UseTables(const std::vector<std::pair<std::string, std::string>>& tables) {
        assets = host.dataDir() / "assets";
        folder = "Tables";
        std::filesystem::create_directories(assets / folder);
        // The stream is a temporary that closes at the end of the statement, so each table is
        // fully written before anything loads it.
        for (const auto& [id, text] : tables) std::ofstream(assets / folder / (id + "_strings.json")) << text;
        engine::Application::SetAssetsPath(assets);
    }

    // Preferences are kept in a file so that a saved language can survive host.Restart().
    TestHost host{{.file_prefs = true}};
    std::filesystem::path assets;
    std::string folder;
};

TEST_F(LocalizationTest, ChoosesTheLanguageByDeviceLocaleAndSavedId) {
    struct Case {
        const char* culture;
        std::vector<Language> supported;
        const char* saved;
        Language expected;
    };
    // A known saved id beats the device locale and even the supported list, as "ja" shows; the
    // unknown "xx" is ignored. Without a saved id, a Kazakh or Belarusian device gets Russian
    // although only English is listed, while a Polish one falls back to English.
    const Case cases[] = {
        {"pl_PL.UTF-8", {Language::English, Language::Russian}, "", Language::English},
        {"ru_RU.UTF-8", {Language::English, Language::Russian}, "", Language::Russian},
        {"ru_RU.UTF-8", {Language::English, Language::Russian}, "en", Language::English},
        {"kk_KZ", {Language::English}, "", Language::Russian},
        {"be_BY", {Language::English}, "", Language::Russian},
        {"en_US", {Language::English}, "xx", Language::English},
        {"en_US", {Language::English}, "ja", Language::Japanese},
        {"C.UTF-8", {Language::English, Language::Russian}, "", Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " saved '" + c.saved + "'");
        SystemLanguageHelper::SetCultureName(c.culture);
        // Written even when empty, so that an id saved in the previous round cannot decide this
        // one.
        PlayerPrefs::SetString("savedLanguage", c.saved);
        auto* manager = Make(c.supported);
        manager->StartRoutine(manager->Initialize());
        host.Step();  // the step reads the saved id and chooses
        EXPECT_EQ(manager->ChooseLanguage(), c.expected);
        // Removes this round's manager before the next one is created.
        engine::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(LocalizationTest, FirstStartSavesTheChoiceAndLaterStartsKeepIt) {
    SystemLanguageHelper::SetCultureName("pl_PL");
    LocalizationManager* manager = Start();
    EXPECT_EQ(manager->CurrentLanguage(), Language::English);
    EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "en");
    EXPECT_EQ(*manager->GetLocalizedValue("kAccept"), "Accept");
    engine::DestroyImmediate(manager->gameObject());

    // The device now prefers Russian, which is supported, so only the id saved by the first start
    // can keep English.
    SystemLanguageHelper::SetCultureName("ru_RU");
    manager = Start();
    EXPECT_EQ(manager->CurrentLanguage(), Language::English);
}

TEST_F(LocalizationTest, ImportsTheOlderLanguageKey) {
    // The old value is matched without regard to case: "Ru" is stored again as "ru" under the new
    // key.
    PlayerPrefs::SetString("lang", "Ru");
    LocalizationManager* manager = Start();
    EXPECT_EQ(manager->CurrentLanguage(), Language::Russian);
    EXPECT_EQ(manager->LoadedLanguageId(), "ru");
    EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "ru");
    // The default "absent" tells an emptied key from a deleted one: the old key still exists, with
    // an empty value.
    EXPECT_EQ(PlayerPrefs::GetString("lang", "absent"), "");
}

TEST_F(LocalizationTest, SupportedLanguageWithoutATableIdUsesTheEnglishTable) {
    SystemLanguageHelper::SetCultureName("pl_PL");
    LocalizationManager* manager = Start({Language::English, Language::Polish});
    // The current language and the loaded table can differ: Polish stays the choice while the
    // English strings are shown.
    EXPECT_EQ(manager->CurrentLanguage(), Language::Polish);
    EXPECT_EQ(manager->LoadedLanguageId(), "en");
}

TEST_F(LocalizationTest, BrokenTablesFallBackToEnglishThenToAnEmptyTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> tables;
        std::string loadedId;
        std::string accept;
    };
    // A table counts as valid only with the kStringsAreValid entry; correct JSON without it is
    // rejected.
    const std::string validEn = R"({"kStringsAreValid": "1", "kAccept": "Accept"})";
    // The first three rows fail on the Russian table and recover with English. In the last row
    // both fail, so the loaded id is empty and a lookup returns the key itself.
    const Case cases[] = {
        {"russian lacks the validity mark", {{"ru", R"({"kAccept": "Принять"})"}, {"en", validEn}}, "en", "Accept"},
        {"russian is not an object", {{"ru", "[1, 2]"}, {"en", validEn}}, "en", "Accept"},
        {"russian missing", {{"en", validEn}}, "en", "Accept"},
        {"no valid table at all", {{"ru", "{"}, {"en", R"({"kAccept": "x"})"}}, "", "kAccept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseTables(c.tables);
        PlayerPrefs::SetString("savedLanguage", "ru");
        LocalizationManager* manager = Start();
        // Initialization has to finish even when no table loads, or code waiting for it would
        // never go on.
        EXPECT_TRUE(manager->IsInitialized());
        EXPECT_EQ(manager->CurrentLanguage(), Language::English);
        // The saved "ru" is replaced too, so the next start does not try the broken table again.
        EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "en");
        EXPECT_EQ(manager->LoadedLanguageId(), c.loadedId);
        EXPECT_EQ(*manager->GetLocalizedValue("kAccept"), c.accept);
        engine::DestroyImmediate(manager->gameObject());
        engine::Application::SetAssetsPath({});
        // Drops the cached tables, so the next row reads its own files under the same names.
        engine::Resources::ClearCache();
    }
}

TEST_F(LocalizationTest, SwitchesDuringALoadEndOnTheLastLanguageAsked) {
    LocalizationManager* manager = Start();
    ASSERT_EQ(manager->CurrentLanguage(), Language::English);
    std::vector<std::string> answers;
    manager->SwitchLanguage(Language::English, [&](bool ok) { answers.push_back(std::string("en now ") + (ok ? "1" : "0")); });
    EXPECT_EQ(answers, std::vector<std::string>{"en now 1"});  // current and loaded: at once

    manager->SwitchLanguage(Language::Russian, [&](bool ok) { answers.push_back(std::string("ru ") + (ok ? "1" : "0")); });
    EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "ru");  // stored before the load ends
    EXPECT_FALSE(manager->IsInitialized());
    // While a switch is loading, a lookup gives back the key, not the text of the previous
    // language.
    EXPECT_EQ(*manager->GetLocalizedValue("kAccept"), "kAccept");
    // Going back to English supersedes the Russian load still in progress. That request is
    // answered with false, and its result must not replace the table asked for last.
    manager->SwitchLanguage(Language::English, [&](bool ok) { answers.push_back(std::string("en ") + (ok ? "1" : "0")); });
    host.StepUntil([manager] { return !manager->IsLoadingStrings(); }, 10);
    // Each request gets exactly one answer, in the order they were made, including the one that
    // was overtaken.
    EXPECT_EQ(answers, (std::vector<std::string>{"en now 1", "ru 0", "en 1"}));
    EXPECT_EQ(manager->CurrentLanguage(), Language::English);
    EXPECT_EQ(manager->LoadedLanguageId(), "en");
    EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "en");
    EXPECT_EQ(*manager->GetLocalizedValue("kAccept"), "Accept");
}

TEST_F(LocalizationTest, LocalizedTextUsesTheTableTheEndingAndTheKeyAsset) {
    LocalizationManager* manager = Start();
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    struct Case {
        const char* authored;
        LocalizedText::PunctuationMark ending;
        const char* assetKey;
        const char* shown;
    };
    // The first row adds a colon to the translated text, the second shows a key that has no
    // translation, and in the third the key from the asset wins over the label's own text.
    const Case cases[] = {
        {"kLanguage", LocalizedText::PunctuationMark::TwoDots, "", "Language:"},
        {"kMissing", LocalizedText::PunctuationMark::None, "", "kMissing"},
        {"ignored", LocalizedText::PunctuationMark::None, "kAccept", "Accept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authored);
        engine::Text* text = nullptr;
        // Text, ending and key asset are all set inside the deferred build, before the step after
        // which the label is checked.
        engine::BuildDeferred([&] {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Label", canvas->transform());
            text = go->AddComponent<engine::Text>();
            text->SetText(c.authored);
            auto* localized = go->AddComponent<LocalizedText>();
            localized->_addToTextEnding = c.ending;
            // Tests the first character: an empty assetKey creates no asset, and the label's own
            // text serves as the key.
            if (*c.assetKey)
                localized->_localizationTextDataConfig = std::make_shared<LocalizationTextDataConfig>(
                    nlohmann::json{{"_key", c.assetKey}}.get<LocalizationTextDataConfig>());
        });
        host.Step();
        EXPECT_EQ(text->text(), c.shown);
        // The label must remember its key. If it took the shown "Language:" as a new key, the
        // lookup would return it unchanged and a second colon would be added.
        manager->SwitchLanguage(Language::English);  // already localized texts stay
        host.Step(2);
        EXPECT_EQ(text->text(), c.shown);
    }
}

TEST(LocalizationTextDataConfigTest, PerStoreTextsAreReadByStoreNameAndLeaveTheKeyAlone) {
    TestHost host;
    // Steam is not a name the dictionary accepts and AppStore has a number instead of a text. Both
    // are logged and left out, and the two good entries survive.
    const auto config = nlohmann::json::parse(R"({"_key": "kRate", "_storeTypeStringDictionary":
        {"GooglePlay": "kRateGoogle", "YandexGames": "kRateYandex", "Steam": "kRateSteam", "AppStore": 3}})")
                            .get<LocalizationTextDataConfig>();
    EXPECT_EQ(config.GetKey(), "kRate");
    const std::map<StoreType, std::string> expected{{StoreType::GooglePlay, "kRateGoogle"},
                                                    {StoreType::YandexGames, "kRateYandex"}};
    EXPECT_EQ(config.storeTypeStringDictionary().Entries(), expected);
    EXPECT_TRUE(host.LogContains("StoreTypeStringDictionary : Steam"));
    EXPECT_TRUE(host.LogContains("StoreTypeStringDictionary : AppStore"));
    const auto keyOnly = nlohmann::json::parse(R"({"_key": "kRate"})").get<LocalizationTextDataConfig>();
    // The dictionary is optional: an asset with only a key gives an empty one.
    EXPECT_TRUE(keyOnly.storeTypeStringDictionary().Entries().empty());
}

// The last digit selects the form, except that 11 to 14 in the last two digits take the third
// form.
TEST(RuWordEndingMakerTest, PluralFormsUseTheLastTwoDigitsForTheTeens) {
    using Form = RuWordEndingMaker::TypeOfEnding;
    struct Case {
        int count;
        Form form;
    };
    // For example 102 ends in 02 and takes the second form, while 112 ends in 12 and takes the
    // third although its last digit is also 2. The sign is ignored, so -21 is treated as 21.
    const Case cases[] = {
        {1, Form::Ending1_21_31_etc},          {21, Form::Ending1_21_31_etc},       {101, Form::Ending1_21_31_etc},
        {-21, Form::Ending1_21_31_etc},        {2, Form::Ending2_3_4_22_23_24_etc}, {4, Form::Ending2_3_4_22_23_24_etc},
        {22, Form::Ending2_3_4_22_23_24_etc},  {102, Form::Ending2_3_4_22_23_24_etc}, {0, Form::Ending5to20_25to30_etc},
        {5, Form::Ending5to20_25to30_etc},     {11, Form::Ending5to20_25to30_etc},  {14, Form::Ending5to20_25to30_etc},
        {20, Form::Ending5to20_25to30_etc},    {111, Form::Ending5to20_25to30_etc}, {112, Form::Ending5to20_25to30_etc},
        {1014, Form::Ending5to20_25to30_etc},
    };
    for (const auto& c : cases) EXPECT_EQ(RuWordEndingMaker::FormOf(c.count), c.form) << c.count;

    RuWordEndingMaker sticks;
    sticks._wordWithoutEndingPart = "Спич";
    sticks._endingPartsDict = {{Form::Ending1_21_31_etc, "ка"},
                               {Form::Ending2_3_4_22_23_24_etc, "ки"},
                               {Form::Ending5to20_25to30_etc, "ек"}};
    // The count 3 takes the second ending, which is appended to the stem; 112 below takes the
    // third.
    EXPECT_EQ(sticks.GetWordByCount(3), "Спички");
    EXPECT_EQ(sticks.GetWordByCount(112), "Спичек");
}

TEST(RuWordEndingMakerTest, IncompleteEndingsAreReportedAndReadAsEmpty) {
    TestHost host;
    RuWordEndingMaker::RuWordEndingsDictionary two{{RuWordEndingMaker::TypeOfEnding::Ending1_21_31_etc, "а"},
                                                   {RuWordEndingMaker::TypeOfEnding::Ending2_3_4_22_23_24_etc, "ы"}};
    // The count 7 needs the third form, which this dictionary lacks. The stem comes back without
    // an ending and the gap is logged, so the caller still has a word to show.
    EXPECT_EQ(RuWordEndingMaker::GetWordWithEndingByCount("Фигур", two, 7), "Фигур");
    EXPECT_TRUE(host.LogContains("Set 3 Values to dictionary endingPartsDict!"));
}

}  // namespace

namespace {

const char* kValidEnglish = R"({"kStringsAreValid": "1", "kAccept": "Accept"})";

// Here the manager is already running on a good table when the bad one is requested, so it has a
// previous language to return to, unlike a start with a broken saved language.
TEST_F(LocalizationTest, ASwitchToATableThatDoesNotLoadKeepsThePreviousLanguage) {
    struct Case {
        const char* name;
        std::optional<std::string> russian;  // none: no file
    };
    for (const Case& c : {Case{"not JSON", "{ nope"}, Case{"not valid", R"({"kAccept": "Принять"})"},
                          Case{"missing", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> tables{{"en", kValidEnglish}};
        if (c.russian) tables.emplace_back("ru", *c.russian);
        // Old files are deleted first; without this the last row would find the Russian table
        // written by the row before it and not be missing one.
        std::filesystem::remove_all(host.dataDir() / "assets");
        UseTables(tables);
        engine::SceneManager::LoadScene("Untitled");
        LocalizationManager* manager = Start();
        ASSERT_EQ(manager->CurrentLanguage(), Language::English);
        // Every round logs the same message, so older lines are cleared to make the check below
        // apply to this round.
        host.ClearLog();
        std::vector<bool> answers;
        manager->SwitchLanguage(Language::Russian, [&](bool ok) { answers.push_back(ok); });
        host.StepUntil([manager] { return !manager->IsLoadingStrings(); }, 10);
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_TRUE(host.LogContains("LocalizationManager : the ru table did not load; keeping en"));
        EXPECT_EQ(manager->CurrentLanguage(), Language::English);
        EXPECT_EQ(manager->LoadedLanguageId(), "en");
        // A switch stores the new id before loading, so a failed load has to write the old id
        // back; otherwise the next start would ask for Russian.
        EXPECT_EQ(PlayerPrefs::GetString("savedLanguage"), "en");
        EXPECT_TRUE(manager->IsInitialized());
        EXPECT_EQ(*manager->GetLocalizedValue("kAccept"), "Accept");
        engine::Destroy(manager->gameObject());
        host.Step();
    }
}

TEST_F(LocalizationTest, TextsFollowASwitchAtOnceAndTheChoiceOutlivesARestart) {
    LocalizationManager* manager = Start();
    engine::Text* text = nullptr;
    engine::Text* hidden = nullptr;
    engine::BuildDeferred([&] {
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // Walks over the addresses of the two pointers, so both labels are built in the same way
        // and start with the same key.
        for (engine::Text** out : {&text, &hidden}) {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Label", canvas->transform());
            *out = go->AddComponent<engine::Text>();
            (*out)->SetText("kLanguage");
            go->AddComponent<LocalizedText>();
        }
    });
    host.Step();
    ASSERT_EQ(text->text(), "Language");
    // The label is inactive during the whole switch and cannot follow it as it happens.
    hidden->gameObject()->SetActive(false);
    manager->SwitchLanguage(Language::Russian);
    host.StepUntil([manager] { return !manager->IsLoadingStrings(); }, 10);
    EXPECT_EQ(text->text(), "Язык");
    hidden->gameObject()->SetActive(true);  // catches up when shown again
    // No host step lies between activation and this check, so the label has to refresh while it is
    // being activated.
    EXPECT_EQ(hidden->text(), "Язык");

    host.Restart();
    // Objects from before the restart are no longer used; the pointer is replaced by a new
    // manager, which finds the language through the saved id.
    manager = Start();
    EXPECT_EQ(manager->CurrentLanguage(), Language::Russian);
    EXPECT_EQ(*manager->GetLocalizedValue("kLanguage"), "Язык");
}

}  // namespace
