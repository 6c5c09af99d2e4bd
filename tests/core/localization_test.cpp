/*
 * Tests localization from parsing string tables up to the texts and images that fill themselves
 * in. The fixture writes small JSON tables whose `kWho` entry names their language, so a test can
 * tell which table is loaded, not just which language was requested. Loads finish over several
 * frames, so a test sets the device language, creates a manager, and steps the host until it is
 * ready or a callback has answered. The chosen language is also stored in PlayerPrefs, where the
 * next start finds it. Plural rules, StringTable, language ids and LanguagesConfig are tested
 * without a manager.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/localization/languages_config.h"
#include "core/localization/localization_manager.h"
#include "core/localization/localized_image.h"
#include "core/localization/localized_text.h"
#include "core/localization/string_table.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "service_fixture.h"

using namespace Kestrova::Runtime::Localization;
using core_test::ServiceTest;
using engine::PlayerPrefs;
using Lang = SystemLanguage;
namespace fs = std::filesystem;

namespace {

// Contains zero bytes, so it can't be handled as a C string: its length is sizeof minus one, for
// the terminator the literal adds.
const char kOnePixelPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00"
    "\x05\x00\x01\xff"
    "\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

class LocalizationTest : public ServiceTest {
  protected:
    LocalizationTest() {
        WriteTable("en", {{"kWho", "en"},
                          {"kHello", "Hello"},
                          {"kApples", "%d [kApple]"},
                          {"[kApple]", "apple-apples"}});
        // A bracketed word in a phrase is also the key of its plural forms, which are separated by
        // hyphens. The odd entries are deliberate edge cases: a phrase without brackets, two forms
        // where Russian asks for three, a separator with no forms around it, and a value that is a
        // number instead of a string.
        WriteTable("ru", {{"kWho", "ru"},
                          {"kHello", "Привет"},
                          {"kApples", "%d [kApple] (%d)"},
                          {"[kApple]", "яблоко-яблока-яблок"},
                          {"kPlain", "ровно %d"},
                          {"kTwoForms", "%d [kTwo]"},
                          {"[kTwo]", "a-b"},
                          {"kNoForms", "%d [kNone]"},
                          {"[kNone]", "-"},
                          {"kNumber", 5}});
        WriteTable("de", {{"kWho", "de"}});
        WriteTable("ja", {{"kWho", "ja"}});
    }
    // The device language is set on the application, not on the manager, so it has to be reset
    // here or it would carry over into later tests.
    ~LocalizationTest() override { engine::Application::SetSystemLanguage(std::nullopt); }

    // Takes `members` by value, so the validity mark can be added without changing the caller's
    // object. Passing false leaves the mark out, which gives a table that loads but doesn't count
    // as valid. A test that rewrites a table after a load must also clear the resource cache.
    void WriteTable(const std::string& id, nlohmann::json members, bool valid = true) {
        if (valid) members["kStringsAreValid"] = "1";
        WriteFile(assets() / "Res/locData" / (id + "_strings.json"), members.dump());
    }

    // Settings are assigned after AddComponent has returned, and callers may set more before the
    // next step. This works as long as the manager chooses its language later than that.
    LocalizationManager* MakeManager(std::vector<Lang> supported = {Lang::English, Lang::Russian}) {
        auto* manager =
            engine::GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        manager->supportedLanguages = std::move(supported);
        return manager;
    }
    // Readiness takes a loaded table that carries the validity mark, so waiting on an unmarked
    // table ends with false.
    bool WaitReady(LocalizationManager* manager) {
        return host_.StepUntil([&] { return manager->IsReady(); }, 30);
    }
    // A missing `kWho` would come back as the key itself; "?" appears only if the entry exists but
    // isn't a string.
    std::string Who(LocalizationManager* manager) {
        return manager->GetLocalizedValue("kWho").value_or("?");
    }
};

}  // namespace

TEST_F(LocalizationTest, StartChoosesTheLanguageAndStoresIt) {
    struct Case {
        engine::SystemLanguage device;
        std::vector<Lang> supported;
        std::string saved;
        bool useDebug;
        Lang expected;
    };
    // The rows give the order of precedence: the debug language if enabled, then the saved one,
    // then the device language if supported, then English. A saved "ru" wins although only English
    // is supported, and an unknown device language gives English even when the supported list
    // holds just Russian.
    const Case cases[] = {
        {engine::SystemLanguage::Russian, {Lang::English, Lang::Russian}, "", false, Lang::Russian},
        {engine::SystemLanguage::Russian, {Lang::English}, "", false, Lang::English},
        {engine::SystemLanguage::Unknown, {Lang::Russian}, "", false, Lang::English},
        {engine::SystemLanguage::English, {Lang::English}, "ru", false, Lang::Russian},
        {engine::SystemLanguage::English,
         {Lang::English},
         "ja",
         false,
         Lang::Japanese},  // not checked
        {engine::SystemLanguage::English, {Lang::English}, "xx", false, Lang::English},
        {engine::SystemLanguage::English, {Lang::English}, "ru", true, Lang::German},
    };
    for (const Case& c : cases) {
        host_.Restart();
        // The previous case has stored its language, which would count as a saved choice here and
        // hide the device language.
        PlayerPrefs::DeleteAll();
        engine::Application::SetSystemLanguage(c.device);
        if (!c.saved.empty()) PlayerPrefs::SetString(LocalizationManager::k_savedLanguage, c.saved);
        LocalizationManager* manager = MakeManager(c.supported);
        manager->useDebugLanguage = c.useDebug;
        manager->debugLanguage = Lang::German;
        ASSERT_TRUE(WaitReady(manager)) << ToText(c.expected);
        EXPECT_EQ(manager->CurrentLanguage(), c.expected);
        EXPECT_EQ(Who(manager), LanguageIdStringForType(c.expected));
        // Spells the key out instead of using k_savedLanguage, so changing that constant, which
        // would orphan choices already stored, fails here.
        EXPECT_EQ(PlayerPrefs::GetString("VTR_savedLanguage"), LanguageIdStringForType(c.expected));
        EXPECT_FALSE(PlayerPrefs::HasKey("savedLanguage"));
    }
}

TEST_F(LocalizationTest, LookupsFallBackToTheKey) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    LocalizationManager* manager = MakeManager();
    EXPECT_EQ(manager->GetLocalizedValue("kHello"), "kHello");  // no table yet
    EXPECT_FALSE(manager->IsReady());
    ASSERT_TRUE(WaitReady(manager));
    EXPECT_EQ(manager->GetLocalizedValue("kHello"), "Привет");
    EXPECT_EQ(manager->GetLocalizedValue("kMissing"), "kMissing");
    EXPECT_EQ(manager->GetLocalizedValue("khello"), "khello");  // keys are exact
    // An entry that exists but isn't a string gives nullopt, unlike an absent key, which comes
    // back as itself. The static T turns that nullopt into an empty string.
    EXPECT_EQ(manager->GetLocalizedValue("kNumber"), std::nullopt);
    EXPECT_EQ(LocalizedText::T("kNumber"), "");
    EXPECT_EQ(LocalizedText::T("kHello"), "Привет");
}

TEST(PluralRulesTest, EveryLanguageTakesItsOwnForms) {
    struct Case {
        Lang language;
        std::vector<int> counts;
        size_t form;
    };
    // The Slavic rules look at the last digit and the last two digits: 102 ends in 2 and takes
    // form 1, but 112 ends in 12 and takes form 2. Polish and Ukrainian part at 21, which is form
    // 2 in Polish and form 0 in Ukrainian. Zero is singular in French and Portuguese but plural in
    // English and German.
    const Case cases[] = {
        {Lang::Polish, {1}, 0},
        {Lang::Polish, {2, 3, 4, 22, 24, 102, 1003}, 1},
        {Lang::Polish, {0, 5, 11, 12, 13, 14, 21, 25, 112, 1000}, 2},
        {Lang::Ukrainian, {1, 21, 101}, 0},
        {Lang::Ukrainian, {2, 23, 104}, 1},
        {Lang::Ukrainian, {0, 5, 11, 14, 111}, 2},
        {Lang::French, {0, 1}, 0},
        {Lang::French, {2, 5}, 1},
        {Lang::Portuguese, {0, 1}, 0},
        {Lang::Portuguese, {2}, 1},
        {Lang::Japanese, {0, 1, 2, 5}, 0},
        {Lang::English, {1, -1}, 0},
        {Lang::English, {0, 2, 5, 21}, 1},
        {Lang::German, {1}, 0},
        {Lang::German, {0, 2}, 1},
    };
    const std::vector<std::string> forms = {"one", "few", "many"};
    for (const Case& c : cases)
        for (int n : c.counts) {
            SCOPED_TRACE(ToText(c.language) + " " + std::to_string(n));
            EXPECT_EQ(PluralFormForCount(c.language, n, forms), forms[c.form]);
        }
    // A form past the entry's last takes the last one.
    EXPECT_EQ(PluralFormForCount(Lang::Polish, 5, {"one", "few"}), "few");
    // Count 5 asks for form 2; with an empty list there is no last form to fall back on, so the
    // result is empty.
    EXPECT_EQ(PluralFormForCount(Lang::Polish, 5, {}), "");
}

TEST_F(LocalizationTest, QuantityTextsTakeThePluralFormOfTheLanguage) {
    // Russian forms by rule, for every count from 0 to 125.
    const std::set<int> one = {1, 21, 31, 41, 51, 61, 71, 81, 91, 101, 121};
    // Counts in neither set take the third form. 11 to 14 and 111 to 114 are left out although
    // their last digits alone would put them in a set.
    const std::set<int> few = {2,  3,  4,  22, 23, 24,  32,  33,  34,  42,  43,
                               44, 52, 53, 54, 62, 63,  64,  72,  73,  74,  82,
                               83, 84, 92, 93, 94, 102, 103, 104, 122, 123, 124};
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    LocalizationManager* manager = MakeManager();
    ASSERT_TRUE(WaitReady(manager));
    for (int n = 0; n <= 125; ++n) {
        std::string form = one.count(n) ? "яблоко" : few.count(n) ? "яблока" : "яблок";
        std::string count = std::to_string(n);
        // For n = 3 the entry "%d [kApple] (%d)" becomes "3 яблока (3)": both %d are replaced, and
        // the bracketed key gives way to its second form.
        EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kApples", n),
                  count + " " + form + " (" + count + ")");
    }
    EXPECT_EQ(LocalizedText::T_Q("kApples", 111), "111 яблок (111)");
    EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kPlain", 3),
              "ровно %d");  // no brackets: unchanged
    // Count 5 wants the third Russian form, but `[kTwo]` has two, so the last one, "b", is used.
    EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kTwoForms", 5), "5 b");
    // "-" splits into no forms at all. The count is still filled in, the bracketed key stays in
    // the text, and the problem is logged.
    EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kNoForms", 5), "5 [kNone]");
    EXPECT_TRUE(host_.LogContains("LocalizationManager : The plural entry [kNone] has no forms"));
    EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kMissing", 5), "kMissing");

    // English: singular for one only.
    std::optional<bool> switched;
    // The optional separates "not answered yet" from "answered false", so the wait below ends on
    // either answer.
    manager->SwitchLanguage(Lang::English, [&](bool ok) { switched = ok; });
    ASSERT_TRUE(host_.StepUntil([&] { return switched.has_value(); }, 30));
    for (int n = 0; n <= 125; ++n) {
        EXPECT_EQ(manager->GetLocalizedStringWithQtyEnding("kApples", n),
                  std::to_string(n) + (n == 1 ? " apple" : " apples"));
    }
}

TEST_F(LocalizationTest, SwitchingKeepsThePreviousTableUntilTheNewOneIsIn) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    LocalizationManager* manager = MakeManager();
    ASSERT_TRUE(WaitReady(manager));

    std::optional<bool> result;
    manager->SwitchLanguage(Lang::Russian, [&](bool ok) { result = ok; });
    // The current language and the stored preference change within the call, while lookups still
    // use the old table. Until the load ends, CurrentLanguage and the texts therefore disagree.
    EXPECT_EQ(manager->CurrentLanguage(), Lang::Russian);
    EXPECT_EQ(PlayerPrefs::GetString("VTR_savedLanguage"),
              "ru");  // stored before the load completes
    EXPECT_EQ(Who(manager), "en");
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(host_.StepUntil([&] { return result.has_value(); }, 30));
    EXPECT_EQ(result, true);
    EXPECT_EQ(Who(manager), "ru");

    // The current language with its table in: true at once, nothing reloaded.
    WriteTable("ru", {{"kWho", "changed"}});
    // Without this, an unwanted reload would get the cached text, and `kWho` would still read "ru"
    // as if nothing had been reloaded.
    engine::Resources::ClearCache();
    std::optional<bool> again;
    manager->SwitchLanguage(Lang::Russian, [&](bool ok) { again = ok; });
    EXPECT_EQ(again, true);
    // Gives a load that shouldn't have started time to finish and show itself as "changed".
    host_.Step(3);
    EXPECT_EQ(Who(manager), "ru");
}

TEST_F(LocalizationTest, RequestsDuringALoadWaitForIt) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    LocalizationManager* manager = MakeManager();
    ASSERT_TRUE(WaitReady(manager));

    std::vector<std::string> answers;
    auto note = [&](std::string name) {
        // `name` is captured by value because the callback outlives the call to `note`; `answers`
        // can be a reference since it lives until the wait is over.
        return [&answers, name](bool ok) { answers.push_back(name + (ok ? "+" : "-")); };
    };
    manager->SwitchLanguage(Lang::Russian, note("ru"));
    manager->SwitchLanguage(Lang::Russian, note("ru again"));  // joins the running load
    manager->SwitchLanguage(Lang::Japanese, note("ja"));       // waits
    manager->SwitchLanguage(Lang::German, note("de"));         // replaces the waiting one
    ASSERT_TRUE(host_.StepUntil([&] { return answers.size() == 4; }, 60));
    // One request can wait at a time. Japanese is answered false as soon as German takes its
    // place, so "ja-" comes before the Russian answers. The two Russian callers share one load and
    // are answered in call order, and German loads after that.
    EXPECT_EQ(answers, (std::vector<std::string>{"ja-", "ru+", "ru again+", "de+"}));
    EXPECT_EQ(manager->CurrentLanguage(), Lang::German);
    EXPECT_EQ(Who(manager), "de");
    EXPECT_EQ(PlayerPrefs::GetString("VTR_savedLanguage"), "de");
}

TEST_F(LocalizationTest, BadTablesReportFalseAndKeepThePreviousOne) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    LocalizationManager* manager =
        MakeManager({Lang::English, Lang::Russian, Lang::German, Lang::Japanese});
    ASSERT_TRUE(WaitReady(manager));

    struct Case {
        Lang language;
        std::string content;  // empty: no file
        std::string logged;
    };
    const Case cases[] = {
        {Lang::German, "[\"a list\"]", "is not a JSON object"},
        {Lang::Japanese, "{broken", "is not a JSON object"},
        {Lang::Russian, "", "Failed to load localized text file"},
    };
    for (const Case& c : cases) {
        fs::path file =
            assets() / "Res/locData" / (LanguageIdStringForType(c.language) + "_strings.json");
        // Removed in every case, so an empty `content` leaves no file behind and tests a failed
        // load instead of a failed parse.
        fs::remove(file);
        if (!c.content.empty()) WriteFile(file, c.content);
        engine::Resources::ClearCache();
        // The first two cases expect the same message, so a line left from the first would satisfy
        // the second.
        host_.ClearLog();
        std::optional<bool> result;
        manager->LoadStringsForLanguage(c.language, [&](bool ok) { result = ok; });
        ASSERT_TRUE(host_.StepUntil([&] { return result.has_value(); }, 30)) << c.logged;
        EXPECT_EQ(result, false);
        EXPECT_TRUE(host_.LogContains(c.logged)) << c.logged;
        // A failed load leaves the English table in use, and the manager stays ready.
        EXPECT_EQ(Who(manager), "en");
        EXPECT_TRUE(manager->IsReady());
    }

    // A table without the validity mark loads but never makes the manager ready.
    WriteTable("de", {{"kWho", "de"}}, false);
    engine::Resources::ClearCache();
    std::optional<bool> result;
    manager->LoadStringsForLanguage(Lang::German, [&](bool ok) { result = ok; });
    ASSERT_TRUE(host_.StepUntil([&] { return result.has_value(); }, 30));
    // True means the table was loaded, not that it is valid. The unmarked table does replace the
    // English one, so a manager that was ready stops being ready.
    EXPECT_EQ(result, true);
    EXPECT_EQ(Who(manager), "de");
    EXPECT_TRUE(manager->StringsLoaded());
    EXPECT_FALSE(manager->IsReady());
}

TEST_F(LocalizationTest, TextsLocalizeOnceWhenTheManagerIsReady) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    auto* ui = engine::GameObject::CreateWith<engine::RectTransform>("Title");
    auto* text = ui->AddComponent<engine::Text>();
    // The component takes its key from the text already shown, so the key has to be in place
    // before localization runs.
    text->SetText("kHello");
    auto* localized = ui->AddComponent<LocalizedText>();
    auto* world = engine::GameObject::Create("Label");
    auto* label = world->AddComponent<engine::WorldText>();
    label->SetText("kApples");
    world->AddComponent<LocalizedText>();

    host_.Step(3);
    EXPECT_EQ(text->text(), "kHello");  // no manager yet
    EXPECT_EQ(LocalizedText::T("kHello"), "kHello");
    EXPECT_TRUE(host_.LogContains("LocalizedText : No LocalizationManager is running"));

    LocalizationManager* manager = MakeManager();
    ASSERT_TRUE(WaitReady(manager));
    // The components were enabled long before the manager existed and pick up their texts now,
    // without being enabled again.
    host_.Step();
    EXPECT_TRUE(localized->localized());
    EXPECT_EQ(text->text(), "Привет");
    // LocalizedText does a plain lookup: counts and bracketed plurals stay as they are in the
    // table.
    EXPECT_EQ(label->text(), "%d [kApple] (%d)");

    std::optional<bool> switched;
    manager->SwitchLanguage(Lang::English, [&](bool ok) { switched = ok; });
    ASSERT_TRUE(host_.StepUntil([&] { return switched.has_value(); }, 30));
    // Enables the component again after the switch to English. It has already replaced its key
    // with the Russian text and doesn't look it up a second time, so a language switch leaves
    // existing texts as they are.
    ui->SetActive(false);
    ui->SetActive(true);
    EXPECT_EQ(text->text(), "Привет");  // once per component

    auto* late = engine::GameObject::CreateWith<engine::RectTransform>("Late");
    auto* lateText = late->AddComponent<engine::Text>();
    // Set before LocalizedText is added, because with a ready manager the lookup happens during
    // AddComponent.
    lateText->SetText("kHello");
    late->AddComponent<LocalizedText>();
    EXPECT_EQ(lateText->text(), "Hello");  // enabled with the manager ready: at once
}

TEST_F(LocalizationTest, ImagesShowThePictureOfTheLanguage) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    WriteFile(assets() / "Pictures/flag_ru.png",
              std::string(kOnePixelPng, sizeof(kOnePixelPng) - 1));
    auto editorSet = engine::Sprite::Create(nullptr, {0, 0, 1, 1});

    // The tests fill in the fields after both components exist. That is early enough because the
    // manager, and with it the language, comes later.
    auto makeImage = [&](const std::string& name) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
        auto* image = go->AddComponent<engine::Image>();
        auto* localized = go->AddComponent<LocalizedImage>();
        return std::pair{image, localized};
    };
    auto [fromDictionary, dictionary] = makeImage("Dictionary");
    dictionary->localizedImages[Lang::Russian] = editorSet;
    auto [fromResources, resources] = makeImage("Resources");
    resources->useResources = true;
    // The language id is appended to the base name, giving "Pictures/flag_ru" without a file
    // extension.
    resources->imageBaseName = "Pictures/flag_";
    // Starts disabled to check that the component enables the image once it has a picture.
    fromResources->SetEnabled(false);
    auto [fromAddress, addressed] = makeImage("Address");
    addressed->useAddressables = true;
    addressed->imageBaseName = "Pictures/flag_";
    auto [missing, missingAddress] = makeImage("Missing");
    missingAddress->useAddressables = true;
    missingAddress->imageBaseName = "Pictures/none_";
    // An entry for another language must not stand in for the missing Russian one, so this image
    // ends up without a sprite.
    missingAddress->localizedImages[Lang::English] = editorSet;

    LocalizationManager* manager = MakeManager();
    ASSERT_TRUE(WaitReady(manager));
    host_.Step(3);
    EXPECT_EQ(fromDictionary->sprite(), editorSet);
    ASSERT_NE(fromResources->sprite(), nullptr);
    EXPECT_TRUE(fromResources->enabled());
    ASSERT_NE(fromAddress->sprite(), nullptr);
    EXPECT_EQ(fromAddress->sprite()->rect.width, 1);
    EXPECT_EQ(missing->sprite(), nullptr);  // neither an entry nor a picture

    // The single reference belongs to the addressable image; the one loaded through Resources
    // doesn't add to the count. Destroying the object must give the reference back, or the picture
    // would stay loaded.
    EXPECT_EQ(engine::Addressables::ReferenceCount("Pictures/flag_ru"), 1);
    engine::DestroyImmediate(addressed->gameObject());
    EXPECT_EQ(engine::Addressables::ReferenceCount("Pictures/flag_ru"), 0);
}

TEST(StringTableTest, ParsesFlatObjectsOnly) {
    StringTable table;
    ASSERT_TRUE(StringTable::TryParse(
        R"({"kStringsAreValid": "1", "kOk": "OK", "kCount": 3, "kNested": {"a": "b"}})", table));
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetLocalizedValue("kOk"), "OK");
    EXPECT_EQ(table.GetLocalizedValue("kCount"), std::nullopt);
    EXPECT_EQ(table.GetLocalizedValue("kNested"), std::nullopt);
    EXPECT_EQ(table.GetLocalizedValue("kAbsent"), "kAbsent");

    for (const char* bad : {"[1, 2]", "\"text\"", "{\"a\": ", ""}) {
        // Starts from a filled table, so the size check below shows that a failed parse leaves the
        // target's entries in place.
        StringTable kept = table;
        std::string error;
        EXPECT_FALSE(StringTable::TryParse(bad, kept, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(kept.size(), table.size());
    }
    StringTable unmarked;
    // The mark has to be the string "1"; the number 1 parses but doesn't make the table valid.
    ASSERT_TRUE(StringTable::TryParse(R"({"kStringsAreValid": 1})", unmarked));
    EXPECT_FALSE(unmarked.IsValid());

    // Empty pieces are dropped wherever they occur, which is why an entry of just "-" has no
    // forms.
    EXPECT_EQ(StringTable::SplitForms("-a--b-"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StringTable::TablePath("Res/locData", "ru", "_strings"), "Res/locData/ru_strings");
}

TEST(StringTableTest, ShippedTablesAreValid) {
    for (const char* id : {"en", "ru"}) {
        // Reads the game's real tables instead of the fixture's. Without the validity mark they
        // would load, but the manager wouldn't become ready.
        fs::path file =
            fs::path(PUZZLE_ASSETS_DIR) / "Res/locData" / (std::string(id) + "_strings.json");
        StringTable table;
        std::string error;
        ASSERT_TRUE(StringTable::TryParse(core_test::ServiceTest::ReadFile(file), table, &error))
            << id << error;
        EXPECT_TRUE(table.IsValid()) << id;
    }
}

TEST(SystemLanguageTest, IdsMapBothWays) {
    const std::pair<Lang, const char*> ids[] = {
        {Lang::Dutch, "nl"},   {Lang::English, "en"},    {Lang::French, "fr"},
        {Lang::German, "de"},  {Lang::Italian, "it"},    {Lang::Japanese, "ja"},
        {Lang::Korean, "ko"},  {Lang::Portuguese, "pt"}, {Lang::Russian, "ru"},
        {Lang::Spanish, "es"}, {Lang::Turkish, "tr"},
    };
    for (const auto& [language, id] : ids) {
        EXPECT_EQ(LanguageIdStringForType(language), id);
        EXPECT_EQ(LanguageForIdString(id), language);
    }
    // Languages without an id of their own share "en", so the mapping isn't reversible for them: a
    // stored Polish would be read back as English.
    for (Lang other : {Lang::Polish, Lang::Chinese, Lang::Unknown})
        EXPECT_EQ(LanguageIdStringForType(other), "en");
    // Matching is exact and case-sensitive, and whatever isn't recognised gives English instead of
    // an error.
    for (const char* other : {"", "RU", "pl", "english"})
        EXPECT_EQ(LanguageForIdString(other), Lang::English);
}

TEST(LanguagesConfigTest, FindsEntriesByLanguage) {
    engine::testing::TestHost host;
    LanguagesConfig config = nlohmann::json::parse(R"({"_languageConfigs": [
        {"_systemLanguage": "Russian", "_label": "Русский"},
        {"_systemLanguage": "English", "_label": "English"},
        {"_systemLanguage": "Russian", "_label": "second"},
        "not an entry"]})")
                                 .get<LanguagesConfig>();
    // The string in the list is skipped, while the second Russian entry is kept. Lookups take the
    // first match, so the label is "Русский" and not "second".
    EXPECT_EQ(config.languageConfigs().size(), 3u);
    ASSERT_NE(config.GetLanguageObject(Lang::Russian), nullptr);
    EXPECT_EQ(config.GetLanguageLabel(Lang::Russian), "Русский");
    // Null here means the English entry has no image, whereas for German below there is no entry
    // at all, which is also logged.
    EXPECT_EQ(config.GetLanguageImage(Lang::English), nullptr);
    EXPECT_EQ(config.GetLanguageObject(Lang::German), nullptr);
    EXPECT_EQ(config.GetLanguageLabel(Lang::German), "");
    EXPECT_TRUE(host.LogContains("LanguagesConfig : No entry for German"));
}
