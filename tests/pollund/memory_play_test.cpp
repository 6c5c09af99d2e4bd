#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/resource_path.h"
#include "engine/assets/resources.h"
#include "tests/pollund/memory_support.h"

using namespace memory_test;

namespace {

// Plays level 1 as the player would: waits out the opening show, then taps the tutorial's two
// cards and the rest of the board, all at screen points of the cards.
TEST_F(MemorySceneFixture, LevelOneIsPlayedToTheWinByTouchesAlone) {
    LoadLevel(0);
    auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::MemoryTutorialParameters>();
    ASSERT_TRUE(tutorial);
    ASSERT_EQ(Board()->Tiles().size(), 4u);
    WaitOpeningShow();

    // A wrong pair first: it turns back and the board is as before.
    std::vector<MemoryBoardTile*> zero = GroupOf(0), one = GroupOf(1);
    TapCard(zero[0]);
    TapCard(one[0]);
    WaitWrongGroup();
    EXPECT_EQ(Board()->Tiles().size(), 4u);

    auto tapWorld = [&](engine::Vector2 p) { TapAt({p.x, p.y, 0}); };
    tapWorld(tutorial->FirstCardPosition());
    tapWorld(tutorial->SecondCardPosition());
    host.Step(2);
    ASSERT_EQ(Board()->Tiles().size(), 2u) << "the tutorial's cards are a pair";
    EXPECT_TRUE(shell->completions().empty());

    for (MemoryBoardTile* t : Board()->Tiles()) TapCard(t);
    host.StepSeconds(1);
    EXPECT_TRUE(Board()->Tiles().empty());
    EXPECT_EQ(shell->completions(), (std::vector<bool>{true}));
}

// Every shipped level: the check passes, each group has a picture of its own that exists, the
// board fits the screen's cells, and tapping each group in turn through the scene's rules wins.
TEST_F(MemorySceneFixture, EveryShippedLevelIsWinnable) {
    const int count = app::PollundMemoryLevelsConfig()->GetLevelsCount();
    ASSERT_GE(count, 40);
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE(index);
        const std::string json = app::PollundMemoryLevelsConfig()->GetLevelJson(index);
        ASSERT_TRUE(Kestrova::MemoryBoardState::CheckJsonValide(json));
        Kestrova::MemoryBoardState state(json);
        EXPECT_EQ(state.LevelId(), index + 1);
        const int groups = state.BoardRows() * state.BoardCols() / state.TilesInGroupCount();
        ASSERT_GE(static_cast<int>(state.SpritesNums().size()), groups);
        std::set<int> pictures(state.SpritesNums().begin(), state.SpritesNums().begin() + groups);
        EXPECT_EQ(static_cast<int>(pictures.size()), groups) << "groups look alike";
        for (int n : pictures)
            EXPECT_TRUE(engine::Resources::Exists(engine::Format("Memory/img_{0}", n))) << n;
        EXPECT_LE(state.BoardCols(), 5);
        EXPECT_LE(state.BoardRows(), 6);

        LoadLevel(index, static_cast<uint32_t>(index + 1));
        MemorySceneController* scene = Scene();
        int wins = 0;
        scene->SubscribeGameDidComplete([&] { ++wins; });
        // The rules do not depend on the clock's pace; a fast clock keeps the run short.
        engine::Time::SetTimeScale(50);
        ASSERT_TRUE(host.StepUntil([scene] { return scene->cardSelectionsEnabled(); }, 60));
        engine::Time::SetTimeScale(1);
        for (int g = 0; g < groups; ++g)
            for (MemoryBoardTile* t : GroupOf(g)) scene->OnTileTapCallback(t);
        host.Step(2);
        EXPECT_TRUE(Board()->Tiles().empty());
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(shell->completions(), std::vector<bool>(static_cast<size_t>(index + 1), true));
        (void)engine::SceneManager::UnloadSceneAsync(app::kPollundMemorySceneName);
        host.Step(2);
    }
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MemoryLevelsFileTest, TheGeneratorWritesTheShippedFile) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::filesystem::path source = PUZZLE_SOURCE_DIR;
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("memory_levels_" + std::to_string(::getpid()) + ".json");
    const std::string command =
        "python3 \"" + (source / "tools" / "memory_levels.py").string() + "\" --levels \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string made = ReadAll(out);
    std::filesystem::remove(out);
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, ReadAll(source / "assets" / "Memory" / "Levels" / "memoryLevels.json"));
}

}  // namespace
