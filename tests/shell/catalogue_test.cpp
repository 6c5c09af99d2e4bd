/*
 * Checks how a plan and a registry of game kinds become an ordered list of levels. The registry
 * turns authored entries into records by looking up named assets; a plan walks its sequences over
 * those records and emits levels until the kinds run out. Most tests feed the plans a made-up
 * registry, while the last ones load authored assets. Bad data is expected to be logged and left
 * out, so many tests check the log beside the list. The named assets are shared static state,
 * cleared after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/testing/test_host.h"
#include "shell/core/logic_games_catalogue.h"
#include "tests/shell/support/shell_fixtures.h"

using namespace Shell;
using engine::testing::TestHost;
using shell_test::MakeRegistry;
using LGT = LogicGameType;

namespace {

// Text makes order and index easy to compare, but it hides identity: two separate level objects
// can give the same string.
std::vector<std::string> Texts(const LevelDatas& levels) {
    std::vector<std::string> out;
    for (const auto& l : levels) out.push_back(l->ToString());
    return out;
}

class CatalogueTest : public ::testing::Test {
protected:
    // Without this, getters and loaders registered by one test would still be found by the next.
    void TearDown() override { LogicGameAssets::Clear(); }
    TestHost host;
};

// Each loop visits the whole sequence and asks every kind for the level with the loop's index.
// Puzzle has levels 0 and 1, so the third loop logs index 2 as missing and goes on to Memory.
// Pipes has no record and is logged in each of the three loops.
TEST_F(CatalogueTest, LoopPlanTakesNextLevelOfEachKindAndSkipsKindsThatRanOut) {
    OldGameConfigData plan;
    plan.SetExternalLogicGameDatasContainer(MakeRegistry({{LGT::Puzzle, 2}, {LGT::Memory, 5}}));
    plan._loopsCount = 3;
    plan._sequence = {LGT::Puzzle, LGT::Memory, LGT::Pipes};
    LevelDatas levels = plan.GetLevelDatas();
    EXPECT_EQ(Texts(levels), (std::vector<std::string>{"Game Puzzle index = 0", "Game Memory index = 0",
                                                        "Game Puzzle index = 1", "Game Memory index = 1",
                                                        "Game Memory index = 2"}));
    EXPECT_EQ(host.LogCount(" Level for game type Puzzle index = 2 is not exist!"), 1u);
    EXPECT_EQ(host.LogCount(" LogicGameData for game type Pipes is not exist!"), 3u);
    EXPECT_EQ(plan.test.size(), levels.size());
}

// The loop count is cut to the level count of the longest kind, here Memory with 3, as later loops
// could add nothing. Puzzle is therefore missed once, at index 2, and index 3 is never asked for.
TEST_F(CatalogueTest, LoopPlanWithAHugeLoopsCountStopsAfterTheLongestKindWithALogLine) {
    OldGameConfigData plan;
    from_json(nlohmann::json{{"loopsCount", 2147483647}, {"sequence", {"Puzzle", "Memory"}}}, plan);
    plan.SetExternalLogicGameDatasContainer(MakeRegistry({{LGT::Puzzle, 2}, {LGT::Memory, 3}}));
    LevelDatas levels = plan.GetLevelDatas();
    EXPECT_EQ(Texts(levels), (std::vector<std::string>{"Game Puzzle index = 0", "Game Memory index = 0",
                                                        "Game Puzzle index = 1", "Game Memory index = 1",
                                                        "Game Memory index = 2"}));
    EXPECT_TRUE(host.LogContains("OldGameConfigData : loopsCount 2147483647 is more than the 3 levels of the longest kind"));
    EXPECT_EQ(host.LogCount(" Level for game type Puzzle index = 2 is not exist!"), 1u);
    EXPECT_EQ(host.LogCount(" Level for game type Puzzle index = 3 is not exist!"), 0u);
}

// The index belongs to the loop, not to a count per kind: both slots of the single loop give
// Puzzle 0, as two distinct objects.
TEST_F(CatalogueTest, LoopPlanKindNamedTwiceGivesDistinctEntries) {
    OldGameConfigData plan;
    plan.SetExternalLogicGameDatasContainer(MakeRegistry({{LGT::Puzzle, 1}}));
    plan._loopsCount = 1;
    plan._sequence = {LGT::Puzzle, LGT::Puzzle};
    LevelDatas levels = plan.GetLevelDatas();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_NE(levels[0], levels[1]);
    EXPECT_EQ(levels[0]->ToString(), levels[1]->ToString());
}

struct GoodBadCase {
    const char* name;
    // Each kind with its number of levels. A kind not listed has no record at all, which is not
    // the same as a record with zero levels.
    std::vector<std::pair<LGT, int>> counts;
    std::vector<LGT> good;
    std::vector<LGT> bad;
    std::vector<std::string> expected;
};

class GoodBadPlanTest : public CatalogueTest, public ::testing::WithParamInterface<GoodBadCase> {};

// The good list is used up first, in turns; a kind with no levels left passes its slot to the next
// kind that has one. The bad list follows after the last good level.
TEST_P(GoodBadPlanTest, BuildsGoodWalkThenBadWalk) {
    const GoodBadCase& c = GetParam();
    SplitedByGoodAndBadGamesGameConfigData plan;
    plan.SetExternalLogicGameDatasContainer(MakeRegistry(c.counts));
    plan._goodGameSequence = c.good;
    plan._badGameSequence = c.bad;
    EXPECT_EQ(Texts(plan.GetLevelDatas()), c.expected);
}

// In SkippingSearch, Memory has one level, so its second turn goes to Pipes 1. In
// SearchRestartsAtNextPosition the fifth slot finds Memory and Pipes used up and wraps round to
// Puzzle 2. In MissingRecordAndZeroLevels there are two levels, hence two slots: the first gives
// Puzzle 0, and the second starts at Memory and is dropped, so Puzzle 1 never comes.
// RepeatedKindCountedOnce comes out as if the list were Puzzle, Memory.
INSTANTIATE_TEST_SUITE_P(
    Plans, GoodBadPlanTest,
    ::testing::Values(
        GoodBadCase{"SkippingSearch",
                    {{LGT::Puzzle, 2}, {LGT::Memory, 1}, {LGT::Pipes, 3}, {LGT::Sort, 2}},
                    {LGT::Puzzle, LGT::Memory, LGT::Pipes},
                    {LGT::Sort},
                    {"Game Puzzle index = 0", "Game Memory index = 0", "Game Pipes index = 0", "Game Puzzle index = 1",
                     "Game Pipes index = 1", "Game Pipes index = 2", "Game Sort index = 0", "Game Sort index = 1"}},
        GoodBadCase{"SearchRestartsAtNextPosition",
                    {{LGT::Puzzle, 3}, {LGT::Memory, 1}, {LGT::Pipes, 1}},
                    {LGT::Puzzle, LGT::Memory, LGT::Pipes},
                    {},
                    {"Game Puzzle index = 0", "Game Memory index = 0", "Game Pipes index = 0", "Game Puzzle index = 1",
                     "Game Puzzle index = 2"}},
        GoodBadCase{"EmptyGoodList", {{LGT::Sort, 2}}, {}, {LGT::Sort}, {"Game Sort index = 0", "Game Sort index = 1"}},
        // Memory has no record: the slots that start at it are left out, the others never wait.
        GoodBadCase{"MissingRecordAndZeroLevels",
                    {{LGT::Puzzle, 2}, {LGT::Pipes, 0}},
                    {LGT::Puzzle, LGT::Memory, LGT::Pipes},
                    {},
                    {"Game Puzzle index = 0"}},
        GoodBadCase{"RepeatedKindCountedOnce",
                    {{LGT::Puzzle, 2}, {LGT::Memory, 1}},
                    {LGT::Puzzle, LGT::Puzzle, LGT::Memory},
                    {},
                    {"Game Puzzle index = 0", "Game Memory index = 0", "Game Puzzle index = 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One shared kind is enough to void the whole plan. The check follows the good list and stops at
// its first clash, so Puzzle is reported and Memory is not, though both are shared.
TEST_F(CatalogueTest, GoodAndBadListsSharingAKindGiveEmptyList) {
    SplitedByGoodAndBadGamesGameConfigData plan;
    plan.SetExternalLogicGameDatasContainer(MakeRegistry({{LGT::Puzzle, 2}, {LGT::Memory, 2}}));
    plan._goodGameSequence = {LGT::Puzzle, LGT::Memory};
    plan._badGameSequence = {LGT::Memory, LGT::Puzzle};
    EXPECT_FALSE(plan.goodAndBadListsIsCorrected());
    EXPECT_TRUE(plan.GetLevelDatas().empty());
    EXPECT_TRUE(host.LogContains("LogicGametype Puzzle exist in good and in bad sequence lists! Remove from one of it!"));
    EXPECT_FALSE(host.LogContains("LogicGametype Memory exist"));
    EXPECT_TRUE(plan.logicGameTypeDatas().empty());
}

TEST_F(CatalogueTest, RegistryReportsInAuthoredOrderSkipsMissingAndStopsAtWrongAsset) {
    LogicGameAssets::Register("M", std::make_shared<shell_test::FakeDataGetter>(4));
    LogicGameAssets::Register("P", std::make_shared<shell_test::FakeDataGetter>(2));
    LogicGameAssets::Register("Wrong", std::make_shared<shell_test::NotAnInterface>());
    LogicGameAssets::Register("S", std::make_shared<shell_test::FakeDataGetter>(9));
    ExternalLogicGameDatasContainer registry;
    registry.SetAssetPath("Configs/Reg");
    // Six entries give two records. Pipes names an unregistered asset and is skipped, the second
    // Memory entry adds nothing, and Ropes names an asset of the wrong type, which ends the walk
    // before the valid Sort entry.
    registry.SetEntries({{LGT::Memory, {"M", ""}},
                         {LGT::Pipes, {"Gone", ""}},
                         {LGT::Puzzle, {"P", ""}},
                         {LGT::Memory, {"S", ""}},
                         {LGT::Ropes, {"Wrong", ""}},
                         {LGT::Sort, {"S", ""}}});
    std::vector<LogicGameTypeData> records = registry.GetLogicGameTypeDatas();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].gameType(), LGT::Memory);
    // 4 comes from the first Memory entry; the later one, with 9, does not replace it.
    EXPECT_EQ(records[0].GamesCount(), 4);
    EXPECT_EQ(records[1].gameType(), LGT::Puzzle);
    EXPECT_TRUE(host.LogContains("Pipes") && host.LogContains("(path is Configs/Reg)"));
    EXPECT_TRUE(host.LogContains("Interface ICommonDataGetterOfLogicGameType not realized for Ropes logic game data "
                                 "getter (name of obg is Wrong)! (path is Configs/Reg)"));
}

TEST_F(CatalogueTest, LoadLogicGameReachesOnlyARealLoaderAndOtherwiseFails) {
    auto loader = std::make_shared<shell_test::FakeLoader>();
    LogicGameAssets::Register("L", loader);
    LogicGameAssets::Register("Wrong", std::make_shared<shell_test::NotAnInterface>());
    ExternalLogicGameDatasContainer registry;
    registry.SetAssetPath("R");
    // The first name of an entry is its data getter and the second its loader, so these entries
    // fill only the second.
    registry.SetEntries({{LGT::Puzzle, {"", "L"}}, {LGT::Memory, {"", "Wrong"}}, {LGT::Pipes, {"", ""}}});
    struct Case {
        LGT type;
        const char* log;
    };
    for (const Case& c : {Case{LGT::Sort, "LogicGameLoadersDictionary not included Sort logic game! (path is R)"},
                          Case{LGT::Memory, "Interface ILogicGameLoader not realized for Memory logic game loader! (path is R)"},
                          Case{LGT::Pipes, "ILogicGameLoader is set for Pipes"}}) {
        int failures = 0;
        registry.LoadLogicGame(std::make_shared<InputLogicGameData>(c.type, 1, nullptr),
                               [&](Kestrova::LogicGameAdapterRef adapter) { failures += adapter ? 10 : 1; });
        EXPECT_TRUE(host.LogContains(c.log)) << c.log;
        // Read right after the call with no stepping in between, so the failure must arrive
        // synchronously.
        EXPECT_EQ(failures, 1) << "called back at once with no game";
    }
    EXPECT_TRUE(loader->received.empty());
    registry.LoadLogicGame(std::make_shared<InputLogicGameData>(LGT::Puzzle, 4, nullptr), {});
    ASSERT_EQ(loader->received.size(), 1u);
    EXPECT_EQ(loader->received[0]->Index(), 4);
    // The loader receives the request through a base type; the cast checks that the caller's full
    // input object got through.
    auto* input = dynamic_cast<InputLogicGameData*>(loader->received[0].get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->gameType(), LGT::Puzzle);
}

// The authored plan names kinds whose getters are not registered yet: logged, no crash.
TEST_F(CatalogueTest, PlansPerLanguageLoadByNameAndSkipWhatIsUnknown) {
    using Kestrova::Runtime::Localization::SystemLanguage;
    auto dictionary = nlohmann::json{{"English", "Configs/GameConfigData"},
                                     {"Russian", "Configs/GameConfigData"},
                                     {"Klingon", "Configs/GameConfigData"},
                                     {"German", "Configs/NoSuchPlan"},
                                     {"French", 3}}
                          .get<GameConfigDataDictionary>();
    // Two of five entries stay. Klingon is no known language, German names a plan that does not
    // exist, and the value for French is a number. Each is dropped with its own log line, and the
    // rest still load.
    ASSERT_EQ(dictionary.entries().size(), 2u);
    EXPECT_EQ(dictionary.Find(SystemLanguage::English), BaseGameConfigData::Load("Configs/GameConfigData"));
    EXPECT_NE(dictionary.Find(SystemLanguage::Russian), nullptr);
    EXPECT_EQ(dictionary.Find(SystemLanguage::German), nullptr);
    EXPECT_TRUE(host.LogContains("GameConfigDataDictionary : unknown language Klingon skipped"));
    EXPECT_TRUE(host.LogContains("GameConfigDataDictionary : no plan for German"));
    EXPECT_TRUE(host.LogContains("GameConfigDataDictionary : no plan for French (3) skipped"));
}

TEST_F(CatalogueTest, AuthoredPlanLoadsAndSkipsUnservedKinds) {
    auto plan = BaseGameConfigData::Load("Configs/GameConfigData");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(plan->externalLogicGameDatasContainer(), nullptr);
    EXPECT_EQ(plan->externalLogicGameDatasContainer()->entries().size(), 16u);
    auto* getter = dynamic_cast<ILevelsDataGetter*>(plan.get());
    ASSERT_NE(getter, nullptr);
    // No getter is registered yet, so all kinds are skipped and the list is empty.
    EXPECT_TRUE(getter->GetLevelDatas().empty());
    EXPECT_TRUE(host.LogContains("PuzzleDataGetter"));

    // The same plan object now yields levels, so getters are looked up by name on each request and
    // not fixed when the plan loads.
    LogicGameAssets::Register("PipesDataGetter", std::make_shared<shell_test::FakeDataGetter>(2));
    LevelDatas levels = getter->GetLevelDatas();
    EXPECT_EQ(Texts(levels), (std::vector<std::string>{"Game Pipes index = 0", "Game Pipes index = 1"}));
}

}  // namespace
