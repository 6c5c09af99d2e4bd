// The shipped levels: the generator's output, and that each one is won by its stored stroke
// under the kind's own rules.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ropes_support.h"

namespace {

using namespace ropes_test;

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps line endings as they are on disk, which a byte for byte comparison needs.
    // A file that can't be opened reads as empty text.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path kLevels = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Ropes/Levels";

TEST(RopesLevelsFileTest, TheGeneratorRewritesTheShippedFilesByteForByte) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    const std::filesystem::path levels = host.dataDir() / "levels.json";
    const std::filesystem::path solutions = host.dataDir() / "solutions.json";
    // The paths are quoted so that folders with spaces survive the shell.
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/ropes_levels.py\" \"" +
                            levels.string() + "\" \"" + solutions.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(levels), ReadFile(kLevels / "ropes_levels.json"));
    EXPECT_EQ(ReadFile(solutions), ReadFile(kLevels / "ropes_solutions.json"));
}

// Replays each stored stroke through the input's touch operations at the dots' world points.
TEST_F(RopesSceneFixture, EveryShippedLevelIsWonByItsStoredStroke) {
    LoadLevel(0);
    const auto config = app::PollundRopesLevelsConfig();
    const auto solutions = nlohmann::json::parse(ReadFile(kLevels / "ropes_solutions.json"));
    const int count = config->GetLevelsCount();
    ASSERT_GE(count, 40);
    ASSERT_EQ(solutions.size(), static_cast<size_t>(count));
    RopesBoardController* board = Board();
    Kestrova::RopesPointsSelection* input = Input();
    size_t lastSegments = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Each board is built in the scene already loaded, so one shell hears the whole run.
        board->SetupBoard(config->GetLevelJson(i), config->StaticLineWidth(), config->StaticLineColor());
        ASSERT_FALSE(board->Connections().empty());
        const auto& stroke = solutions[static_cast<size_t>(i)];
        // A stroke passes each segment once, so n segments need n + 1 dots.
        ASSERT_EQ(stroke.size(), board->Connections().size() + 1);
        auto at = [&](size_t k) { return WorldOf({stroke[k].at("row").get<int>(), stroke[k].at("col").get<int>()}); };
        // These calls go straight to the input with world points, so neither the camera's fit nor
        // the block on touches after the first win matters.
        input->TouchStarted(nullptr, at(0));
        for (size_t k = 1; k < stroke.size(); ++k) input->TouchMoved(nullptr, at(k));
        EXPECT_TRUE(board->AllConnectionsOccupied());
        input->TouchFinished(nullptr, at(stroke.size() - 1));
        // The won line must be cleared before the next board's stroke begins.
        input->Reset();
        host.Step();
        // A level may have up to two segments fewer than the one before: after 10, the next needs
        // at least 8.
        EXPECT_GE(board->Connections().size() + 2, lastSegments) << "levels grow";
        lastSegments = board->Connections().size();
    }
    // Every level logs its own win, while the shell, loaded once, reports only one completion.
    EXPECT_EQ(host.LogCount("finish"), static_cast<size_t>(count));
    EXPECT_GE(lastSegments, 20u) << "the last levels are hard";
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

}  // namespace
