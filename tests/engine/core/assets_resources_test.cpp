/*
 * Exercises the synchronous file loader and the cache behind it. The small config types at the top
 * are filled from JSON by their from_json functions, and the tests load them by path through
 * Resources. Later loads are mostly compared by pointer, since a path stands for one shared
 * instance whose type stays fixed until the entry is dropped. Failures come back as null or empty
 * results with a log message, which is why many tests check both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/json.h"
#include "tests/engine/core/assets_fixture.h"

namespace assets_test {

// Log checks below expect the full name assets_test::LevelConfig, so renaming or moving this type
// changes them.
struct LevelConfig {
    int count = 0;
    std::string title;
    std::vector<int> sizes;
};

// Found by nlohmann::json through argument-dependent lookup, so it must stay in the namespace of
// LevelConfig. A missing key does not fail the load: a file holding only a title is accepted in a
// later test.
void from_json(const nlohmann::json& j, LevelConfig& c) {
    engine::json::Read(j, "count", c.count);
    engine::json::Read(j, "title", c.title);
    engine::json::Read(j, "sizes", c.sizes);
}

struct ThemeConfig {
    std::string color;
};

void from_json(const nlohmann::json& j, ThemeConfig& c) {
    engine::json::Read(j, "color", c.color);
}

// Needs its field.
struct StrictConfig {
    float speed = 0;
};

void from_json(const nlohmann::json& j, StrictConfig& c) {
    // at() throws when the key is absent, unlike the reads above. The loader turns that into a
    // null result and a log line, as with {"pace": 2} below.
    j.at("speed").get_to(c.speed);
}

// A data-less asset.
struct WinChannel {
    // The type has no from_json and no registered loader; the tests obtain it through Shared,
    // which constructs it.
    engine::Event<int> raised;
};

namespace {

using engine::Resources;
using engine::TextAsset;

class ResourcesTest : public AssetsTest {};

struct ConfigUser : engine::Component {
    // Static because each scene creates its own component and the list has to gather the results
    // of them all. It outlives the test, so it is cleared by hand at both ends.
    static inline std::vector<std::shared_ptr<LevelConfig>> seen;
    void Awake() override { seen.push_back(Resources::LoadConfig<LevelConfig>("Configs/level")); }
};

TEST_F(ResourcesTest, ConfigIsOneInstanceForTheWholeRun) {
    Write("Configs/level.json", R"({"Count": 3, "title": "Pipes", "sizes": [4, 5]})");
    engine::SceneManager::Register("AssetsSceneA", [](engine::Scene&) {
        engine::GameObject::Create("a")->AddComponent<ConfigUser>();
    });
    engine::SceneManager::Register("AssetsSceneB", [](engine::Scene&) {
        engine::GameObject::Create("b")->AddComponent<ConfigUser>();
    });
    ConfigUser::seen.clear();

    host_.LoadScene("AssetsSceneA");
    ASSERT_EQ(ConfigUser::seen.size(), 1u);
    auto first = ConfigUser::seen[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 3);  // keys match ignoring case
    EXPECT_EQ(first->title, "Pipes");
    EXPECT_EQ(first->sizes, (std::vector<int>{4, 5}));
    // A change made in memory, not in the file. Reading 7 at the end shows that neither scene
    // loads nor Restart reread the config.
    first->count = 7;

    host_.LoadScene("AssetsSceneB");
    host_.Restart();
    host_.LoadScene("AssetsSceneA");
    // Scenes A, B and A again give three entries; the restart in between adds none.
    ASSERT_EQ(ConfigUser::seen.size(), 3u);
    EXPECT_EQ(ConfigUser::seen[1], first);
    EXPECT_EQ(ConfigUser::seen[2], first);
    EXPECT_EQ(first->count, 7);
    // The same file named with its extension, or through Shared, is the same instance.
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Configs/level.json"), first);
    EXPECT_EQ(Resources::Shared<LevelConfig>("Configs/level"), first);
    ConfigUser::seen.clear();
}

TEST_F(ResourcesTest, AnotherTypeForALoadedFileIsRefused) {
    // The file has fields for both types, so the content would suit either one and the refusals
    // below can only come from the type already loaded.
    Write("Configs/level.json", R"({"count": 1, "color": "red"})");
    auto level = Resources::LoadConfig<LevelConfig>("Configs/level");
    ASSERT_NE(level, nullptr);

    EXPECT_EQ(Resources::LoadConfig<ThemeConfig>("Configs/level"), nullptr);
    EXPECT_EQ(Resources::Shared<ThemeConfig>("Configs/level.json"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/level"), nullptr);
    // One error for each of the three refused calls, whichever function was used and with or
    // without the extension.
    EXPECT_EQ(host_.LogCount("is loaded as assets_test::LevelConfig, not"), 3u);
    for (const auto& e : host_.log()) EXPECT_EQ(e.level, engine::LogLevel::Error) << e.text;
    // The refused attempts leave the first entry in place.
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Configs/level"), level);
}

TEST_F(ResourcesTest, FailedLoadsReturnNullLogAndAreNotCached) {
    Write("Configs/bad.json", R"({"count": )");
    Write("Configs/strict.json", R"({"pace": 2})");
    struct Case {
        const char* path;
        const char* log;
    };
    // Where no file was found, the message names the path as requested. Once a file was found, it
    // names that file with its extension.
    const Case cases[] = {
        {"Configs/absent", "Resources : no resource at 'Configs/absent'"},
        {"Configs/bad", "Resources : cannot parse 'Configs/bad.json'"},
        {"Configs/strict", "Resources : 'Configs/strict.json' is not a assets_test::StrictConfig"},
        {"../Configs/strict", "Resources : refused path '../Configs/strict'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        host_.ClearLog();
        EXPECT_EQ(Resources::LoadConfig<StrictConfig>(c.path), nullptr);
        EXPECT_TRUE(host_.LogContains(c.log)) << ::testing::PrintToString(host_.LogLines());
    }
    EXPECT_FALSE(Resources::LoadJson("Configs/bad"));
    // The last case cleared the log before loading another path, so this message must come from
    // LoadJson.
    EXPECT_TRUE(host_.LogContains("cannot parse 'Configs/bad.json'"));

    // Fixed files load on the next request.
    Write("Configs/absent.json", R"({"speed": 1.5})");
    // Overwrites the file that failed before. A cached failure would still give null here.
    Write("Configs/strict.json", R"({"speed": 2})");
    auto absent = Resources::LoadConfig<StrictConfig>("Configs/absent");
    auto strict = Resources::LoadConfig<StrictConfig>("Configs/strict");
    ASSERT_TRUE(absent && strict);
    EXPECT_FLOAT_EQ(absent->speed, 1.5f);
    EXPECT_FLOAT_EQ(strict->speed, 2.0f);
}

TEST_F(ResourcesTest, SharedDefaultConstructsWhenThereIsNoFile) {
    Write("Configs/level.json", R"({"count": 9})");
    // No file exists at this path, so Shared makes the object itself.
    auto channel = Resources::Shared<WinChannel>("Events/OnWin");
    ASSERT_NE(channel, nullptr);
    int got = 0;
    channel->raised.Add([&](int v) { got = v; });
    // The "." part is dropped before the cache lookup, so this reaches the same channel and its
    // listener receives 4.
    Resources::Shared<WinChannel>("Events/./OnWin")->raised.Invoke(4);
    EXPECT_EQ(got, 4);

    auto level = Resources::Shared<LevelConfig>("Configs/level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->count, 9);
    auto fresh = Resources::Shared<LevelConfig>("Configs/none");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 0);
    // The constructed object is cached like a loaded one: LoadConfig returns it although there is
    // no file to read.
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Configs/none"), fresh);

    // Falling back to a new object applies to missing files, not to refused paths, which give
    // null. The empty path counts as refused.
    EXPECT_EQ(Resources::Shared<WinChannel>("../Events/OnWin"), nullptr);
    EXPECT_EQ(Resources::Shared<WinChannel>(""), nullptr);
    EXPECT_EQ(host_.LogCount("refused path"), 2u);
    EXPECT_FALSE(host_.LogContains("no resource"));
}

TEST_F(ResourcesTest, LookupTriesTheExactFileThenExtensionsInOrder) {
    struct Case {
        std::vector<std::string> files;
        std::string expected;
    };
    // The rows form a chain, each setting one candidate against the next: exact name, .json, .txt,
    // .bytes, .png, .jpg, .jpeg, .svg, .wav, .ogg, .mp3. The winner is often written second, so
    // creation order cannot explain the result.
    const Case cases[] = {
        {{"a", "a.json", "a.txt"}, "a"},     {{"b.txt", "b.json"}, "b.json"},
        {{"c.bytes", "c.txt"}, "c.txt"},     {{"d.png", "d.bytes"}, "d.bytes"},
        {{"e.jpg", "e.png"}, "e.png"},       {{"f.jpeg", "f.jpg"}, "f.jpg"},
        {{"g.svg", "g.jpeg"}, "g.jpeg"},     {{"h.wav", "h.svg"}, "h.svg"},
        {{"i.ogg", "i.wav"}, "i.wav"},       {{"j.ogg", "j.mp3"}, "j.ogg"},
        {{"k/inner.txt", "k.txt"}, "k.txt"},  // a folder of that name is not a file
    };
    for (const Case& c : cases) {
        // Each file holds its own name, so the text read back tells which file was chosen.
        for (const std::string& f : c.files) Write("Lookup/" + f, f);
        // The first letter is the bare name: "c.txt" gives "Lookup/c".
        std::string path = "Lookup/" + c.expected.substr(0, 1);
        SCOPED_TRACE(path);
        EXPECT_TRUE(Resources::Exists(path));
        EXPECT_EQ(Resources::LoadText(path).value_or("none"), c.expected);
        EXPECT_EQ(Resources::LoadBytes(path).value_or(std::vector<uint8_t>{}).size(),
                  c.expected.size());
    }
    EXPECT_FALSE(Resources::Exists("Lookup/z"));
    EXPECT_FALSE(Resources::LoadText("Lookup/z"));
    EXPECT_TRUE(host_.LogContains("Resources : no resource at 'Lookup/z'"));
}

struct Picture {
    std::string file;
};

TEST_F(ResourcesTest, RegisteredLoaderSeesOnlyItsExtensionsAndIsCached) {
    // Static so that the lambda can count without a capture, and reset on the next line in case
    // the test runs more than once in a process.
    static int loads = 0;
    loads = 0;
    Resources::RegisterLoader<Picture>(
        [](const fs::path& file) {
            ++loads;
            return std::make_shared<Picture>(Picture{file.filename().string()});
        },
        {".png", ".svg"});
    // In the general order .json comes before .png, but the loader is registered for .png and
    // .svg, so this file must be passed over.
    Write("Art/star.json", "{}");
    Write("Art/star.png", "png");
    Write("Art/moon.svg", "svg");
    Write("Art/sub/sun.png", "png");

    auto star = Resources::Load<Picture>("Art/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->file, "star.png");
    EXPECT_EQ(Resources::Load<Picture>("Art/star.png"), star);

    auto all = Resources::LoadAll<Picture>("Art");
    std::vector<std::string> names;
    for (auto& p : all) names.push_back(p->file);
    // Sorted by path with subfolders included: Art/moon.svg, Art/star.png, Art/sub/sun.png.
    EXPECT_EQ(names, (std::vector<std::string>{"moon.svg", "star.png", "sun.png"}));
    EXPECT_EQ(all[1], star);
    // Three files, three loader calls, although star.png was asked for twice by name and once more
    // through LoadAll.
    EXPECT_EQ(loads, 3);
}

TEST_F(ResourcesTest, LoadAllReturnsSharedInstancesSortedByPath) {
    Write("Levels/b.json", R"({"title": "b"})");
    Write("Levels/a.json", R"({"title": "a"})");
    Write("Levels/sub/c.json", R"({"title": "sub/c"})");
    Write("Levels/readme.txt", "not a config");
    Write("Levels/theme.json", R"({"color": "blue"})");
    auto theme = Resources::LoadConfig<ThemeConfig>("Levels/theme");  // another type: left out
    auto c = Resources::LoadConfig<LevelConfig>("Levels/sub/c");

    auto all = Resources::LoadAll<LevelConfig>("Levels");
    std::vector<std::string> titles;
    for (auto& l : all) titles.push_back(l->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"a", "b", "sub/c"}));
    // The instance loaded before LoadAll is reused, and the next line shows the reverse: what
    // LoadAll loaded is found by a later single load.
    EXPECT_EQ(all[2], c);
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Levels/a"), all[0]);

    auto texts = Resources::LoadAll<TextAsset>("Levels");
    // The four JSON files are cached as config types by now, so they are left out and the readme
    // remains. This result depends on the config loads above having run first.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->name, "readme");
    EXPECT_EQ(texts[0]->text, "not a config");

    EXPECT_TRUE(Resources::LoadAll<LevelConfig>("Nowhere").empty());
    EXPECT_TRUE(host_.LogContains("Resources : no folder at 'Nowhere'"));
    // A type that cannot be read from a file gives an empty list and its own message, even though
    // the folder exists.
    EXPECT_TRUE(Resources::LoadAll<WinChannel>("Levels").empty());
    EXPECT_TRUE(host_.LogContains("Resources : no loader for assets_test::WinChannel"));
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyEntriesNobodyHolds) {
    Write("Configs/kept.json", R"({"count": 1})");
    Write("Configs/dropped.json", R"({"count": 2})");
    auto kept = Resources::LoadConfig<LevelConfig>("Configs/kept");
    // The returned pointer is a temporary that ends with this statement, so afterwards the cache
    // alone holds the entry, while kept is still held by the test.
    Resources::LoadConfig<LevelConfig>("Configs/dropped")->count = 20;
    kept->count = 10;

    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Configs/kept"), kept);
    // Reading 2 and not 20 shows that the file was read again. This pointer is a temporary too,
    // which lets the next unload drop the entry once more.
    EXPECT_EQ(Resources::LoadConfig<LevelConfig>("Configs/dropped")->count, 2);
    // Once dropped, the path may be loaded as another type.
    Resources::UnloadUnusedAssets();
    EXPECT_NE(Resources::LoadConfig<ThemeConfig>("Configs/dropped"), nullptr);
}

TEST_F(ResourcesTest, TextAssetsAndTemplates) {
    Write("Res/locData/ru_strings.json", R"({"hello": "привет"})");
    auto text = Resources::Load<TextAsset>("Res/locData/ru_strings");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name, "ru_strings");
    // The text is the raw file content, not parsed or reformatted, and non-ASCII bytes come
    // through unchanged.
    EXPECT_EQ(text->text, R"({"hello": "привет"})");

    engine::Templates::Register("AssetsCrate", [](engine::Transform* parent) {
        return engine::GameObject::Create("Crate", parent);
    });
    // Templates are looked up by registered name; no file of that name is written here.
    EXPECT_EQ(Resources::LoadTemplate("AssetsCrate"), engine::Template{"AssetsCrate"});
    EXPECT_FALSE(Resources::LoadTemplate("AssetsNoSuch").valid());
    EXPECT_TRUE(host_.LogContains("Resources : no template at 'AssetsNoSuch'"));
}

TEST_F(ResourcesTest, ConcurrentFirstLoadsShareOneInstance) {
    Write("Configs/level.json", R"({"count": 5})");
    // Sized up front, so the references handed to the threads stay valid and each thread writes to
    // its own slot.
    std::vector<std::shared_ptr<LevelConfig>> got(8);
    std::vector<std::thread> threads;
    for (auto& slot : got) {
        threads.emplace_back(
            [&slot] { slot = Resources::LoadConfig<LevelConfig>("Configs/level"); });
    }
    // All threads must finish before the slots are read.
    for (auto& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    // Every caller must get the same object, including those that arrive while another thread is
    // still loading the file.
    for (auto& p : got) EXPECT_EQ(p, got[0]);
}

}  // namespace
}  // namespace assets_test
