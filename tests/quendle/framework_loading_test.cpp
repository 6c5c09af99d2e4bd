// Reading a level: the one reader's key binding and strictness, the level folder and its panel
// configuration, the kind's fallback for a level that cannot be read, and generated levels.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/level_routing.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;
using GameScripts::IntMatrix;
using GameScripts::LevelJsonReader;
using GameScripts::LevelTracker;

// The starting values are ones no test text contains, so a field a read never touched can be told
// from one it bound: after a text without "levelType", type is still "unset".
struct Record {
    int amount = -1;
    std::string type = "unset";
    IntMatrix matrix;
    std::vector<std::vector<int>> jagged;
    float ratio = 0;
};

// Parsing and binding can each fail, and ok carries the result of whichever ran last. A text that
// does not parse returns before a reader exists. The record comes back either way and may be
// partly filled, so callers look at ok before its fields.
Record Read(const std::string& text, bool& ok) {
    nlohmann::json json;
    Record r;
    ok = GameScripts::ParseLevelText(text, "test", json);
    if (!ok) return r;
    LevelJsonReader reader(json, "test");
    reader.Require("amountOfPlaces", r.amount);
    reader.Optional("levelType", r.type);
    reader.Optional("matrix", r.matrix);
    reader.Optional("lines", r.jagged);
    reader.Optional("ratio", r.ratio);
    // Asked once, after the last binding, because an error sticks: a missing "amountOfPlaces"
    // still fails the read when the optional keys after it bind well.
    ok = reader.ok();
    return r;
}

TEST(LevelReader, KeysBindExactlyFirstThenIgnoringCase) {
    engine::testing::TestHost host;
    bool ok = false;
    // None of the first three keys is spelt as Read asks for it, so they bind only by ignoring
    // case. The whole number 2 is accepted for the float field.
    Record r = Read(R"({"AmountOfPlaces": 3, "LEVELTYPE": "Weights", "Matrix": [[1, 0], [2, 3]], "ratio": 2})", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.amount, 3);
    EXPECT_EQ(r.type, "Weights");
    EXPECT_EQ(r.matrix, (IntMatrix{{1, 0}, {2, 3}}));
    EXPECT_FLOAT_EQ(r.ratio, 2);
    // Both spellings are present with different values, so the 4 shows that the exact key wins.
    // The order in the text plays no part, since nlohmann::json keeps object keys sorted.
    r = Read(R"({"amountofplaces": 9, "amountOfPlaces": 4, "lines": [[1], [2, 3], []]})", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.amount, 4);
    // A list of lists keeps rows of different lengths, even an empty one; the same shape under
    // "matrix" is an error.
    EXPECT_EQ(r.jagged, (std::vector<std::vector<int>>{{1}, {2, 3}, {}}));
    EXPECT_EQ(r.type, "unset");
}

TEST(LevelReader, ShapeErrorsAreLoggedAndMakeTheReadFail) {
    engine::testing::TestHost host;
    struct Case {
        const char* text;
        const char* logged;
    };
    // Each text has one fault, and where "amountOfPlaces" is not the one at fault it is valid, so
    // the logged words belong to the fault. 3000000000 is a whole number but lies above
    // 2147483647, the largest 32-bit integer. A boolean or a quoted number is not converted.
    const Case cases[] = {
        {R"({"levelType": "x"})", "\"amountOfPlaces\" is missing"},
        {R"({"amountOfPlaces": 2.5})", "is not a 32-bit integer"},
        {R"({"amountOfPlaces": "2"})", "is not a 32-bit integer"},
        {R"({"amountOfPlaces": true})", "is not a 32-bit integer"},
        {R"({"amountOfPlaces": 3000000000})", "is not a 32-bit integer"},
        {R"({"amountOfPlaces": 1, "levelType": 7})", "is not a string"},
        {R"({"amountOfPlaces": 1, "matrix": [[1, 2], [3]]})", "rows of different lengths"},
        {R"({"amountOfPlaces": 1, "matrix": [[1, 2], [3, "4"]]})", "rows of 32-bit integers"},
        {R"({"amountOfPlaces": 1, "matrix": 5})", "rows of 32-bit integers"},
        {R"({"amountOfPlaces": 1, "lines": [[1], 2]})", "rows of 32-bit integers"},
        {R"([1, 2])", "is not a JSON object"},
        {R"({"amountOfPlaces": )", "is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.ClearLog();
        // Starts true, so the check below passes only if Read itself reports the failure.
        bool ok = true;
        Read(c.text, ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(host.LogContains(c.logged)) << c.logged;
    }
}

// The host is declared before the assets, so it is built first and destroyed last. The tracker's
// state is static and would carry a type or difficulty from one test into the next without the
// reset.
class LoadingFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    TestKindAssets assets;
    void SetUp() override {
        RegisterTestKind();
        LevelTracker::Reset();
    }
    // Gives a panel its own calculator with a fixed area of 6 by 10, so layouts do not depend on a
    // real screen. The calculator is set before the panel is returned, so a loader gets it
    // complete. The test does not delete either object.
    TestPlaceSpawner* Panel() {
        auto* calc = engine::GameObject::Create("Calc")->AddComponent<GameScripts::CameraCalculator>();
        calc->SafeAreaWidth = 6;
        calc->GameAreaHeight = 10;
        auto* panel = engine::GameObject::Create("Panel")->AddComponent<TestPlaceSpawner>();
        panel->_cameraCalculator = calc;
        return panel;
    }
};

TEST_F(LoadingFixture, ALevelComesFromItsFolderWithItsOwnOrTheDefaultPanelConfiguration) {
    assets.WriteFile("Levels/Equations/3/levelJSON.json", R"({"amountOfPlaces": 5, "slots": 2, "turns": 1})");
    // Only this folder has a configuration of its own. Its place name and its limit of two in a
    // row differ from the defaults, so the layout shows which one was used.
    assets.WriteFile("Levels/Equations/3/BasePlaceConfigSO.json",
                     R"({"itemPlace": "QuendleTestPlace", "row": "QuendlePanelRow", "maxPlacesInARow": 2,
                         "xPadding": 0.1, "yPadding": 0.1, "itemPanelHeightInPercentsOfSafeArea": 30})");
    assets.WriteFile("Levels/Equations/4/levelJSON.json", R"({"amountOfPlaces": 2, "slots": 1, "turns": 1})");
    LevelTracker::SetCurrentType("Equations");
    // The type and difficulty are set before Load because the folder follows from them:
    // "Equations" and 3 give Levels/Equations/3.
    LevelTracker::SetDifficulty(3);
    TestLevelLoader loader;
    TestPlaceSpawner* panel = Panel();
    loader.Load(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
    EXPECT_EQ(loader.LevelFolder(), "Levels/Equations/3");
    EXPECT_EQ(loader.AmountOfPlaces(), 5);
    EXPECT_EQ(panel->ItemPlaces().size(), 5u);
    // Five places with at most two in a row need three rows, and the short row comes first: 1, 2,
    // 2.
    EXPECT_EQ(panel->eachRowAmount(), (std::vector<int>{1, 2, 2}));
    // No configuration in the folder: the default one.
    LevelTracker::SetDifficulty(4);
    TestLevelLoader other;
    // A loader may run without a panel; it still reads the level and picks a configuration.
    other.Load(nullptr, 1, 4);
    ASSERT_TRUE(other.placeConfig());
    EXPECT_EQ(other.placeConfig()->itemPlace.name, "WeightsItemPlace");
    EXPECT_EQ(other.LevelJSON().slots, 1);
}

// The fallback replaces the whole level, not just the bad field: the second text has a valid
// amount of 3, yet the loader ends with 1 place and 1 slot.
TEST_F(LoadingFixture, ALevelThatCannotBeReadBecomesTheKindsFallback) {
    LevelTracker::SetCurrentType(kTypeString);
    // The empty string means that no file is written, and difficulty 9 then points at a level that
    // does not exist. The other two are written as level 2: one has a slot count of the wrong
    // type, the other lacks the required amount.
    for (const char* text : {"", R"({"amountOfPlaces": 3, "slots": "two", "turns": 1})", R"({"slots": 2, "turns": 1})"}) {
        SCOPED_TRACE(text);
        if (*text) assets.WriteLevel(2, text);
        LevelTracker::SetDifficulty(*text ? 2 : 9);
        host.ClearLog();
        TestLevelLoader loader;
        TestPlaceSpawner* panel = Panel();
        loader.Load(panel, 1, 1);
        EXPECT_EQ(loader.LevelJSON().slots, 1);
        EXPECT_EQ(loader.AmountOfPlaces(), 1);
        // Without a level folder the default configuration lays the panel out with its place.
        EXPECT_EQ(panel->ItemPlaces().size(), 1u);
        EXPECT_TRUE(host.LogContains("[Quendle]"));
    }
}

// Overriding ReadLevel is all a kind needs to make its levels in code: Load calls it with the path
// and keeps the record it returns.
class GeneratedLoader : public GameScripts::AbstractLevelLoader<TestLevelJSON> {
public:
    std::string asked;
    // Remembers the path, so the test can see what Load asked for, and returns 4 slots, a value
    // that can only come from here.
    TestLevelJSON ReadLevel(const std::string& path) override {
        asked = path;
        TestLevelJSON level;
        level.amountOfPlaces = 2;
        level.slots = 4;
        return level;
    }
};

TEST_F(LoadingFixture, AGeneratingLoaderIsAskedForTheStandardPathAndReadsNothing) {
    LevelTracker::SetCurrentType("Paths");
    LevelTracker::SetDifficulty(7);
    GeneratedLoader loader;
    host.ClearLog();
    loader.Load(nullptr, 1, 7);
    // The path is built from the type and level number as for a stored level, and has no ".json"
    // ending.
    EXPECT_EQ(loader.asked, "Levels/Paths/7/levelJSON");
    EXPECT_EQ(loader.LevelJSON().slots, 4);
    // No file exists for this level, so the usual reading would have logged its absence.
    EXPECT_FALSE(host.LogContains("No level text"));
}

}  // namespace

namespace {

struct PieceData : GameScripts::IItemData {
    int weight = 0;
    bool shown = false;
};

// Passing itself as the second template argument lets the base's Self() return a PieceBuilder&, so
// a setter can be followed by another setter of this class.
class PieceBuilder : public GameScripts::AbstractModelBuilder<PieceData, PieceBuilder> {
public:
    PieceBuilder& SetWeight(int weight) {
        _weight = weight;
        return Self();
    }
    PieceBuilder& SetShown(bool shown) {
        _shown = shown;
        return Self();
    }
    // Makes a new record on each call and leaves the builder's values in place, so a builder can
    // be used again and keeps what was set earlier.
    std::shared_ptr<PieceData> Build() override {
        auto data = std::make_shared<PieceData>();
        data->weight = _weight;
        data->shown = _shown;
        return data;
    }

private:
    int _weight = 0;
    bool _shown = false;
};

// Run under the undefined-behaviour checks: making a builder never sees it as its own type before
// it is whole, on the stack or the heap, and the setters chain on the builder itself.
TEST(ModelBuilder, SettersChainOnTheBuilderItselfAndBuildTheRecord) {
    PieceBuilder onStack;
    // Comparing addresses shows that the setters return the builder itself; a returned copy would
    // lose the values for the next Build.
    EXPECT_EQ(&onStack.SetWeight(3).SetShown(true), &onStack);
    // Only the weight is set again. The record still has shown true from the chain above, because
    // the builder keeps its values.
    auto built = onStack.SetWeight(4).Build();
    EXPECT_EQ(built->weight, 4);
    EXPECT_TRUE(built->shown);
    // Held through the base type, so Build is reached by virtual call and the builder is destroyed
    // through the base. Nothing was set, so the weight is the default 0.
    std::unique_ptr<GameScripts::AbstractModelBuilder<PieceData, PieceBuilder>> onHeap = std::make_unique<PieceBuilder>();
    EXPECT_EQ(onHeap->Build()->weight, 0);
}

}  // namespace
