// The figures kind played through the contract by touches only, on real physics steps.

#include "figures_support.h"

namespace {

using namespace figures_test;

// Plays levels 1 to 45 to their end by dragging each piece onto its stored place, and checks two
// levels by the colours they are drawn in. Both suites go through the fixture's Load, so the board
// is built and the scene has run for a moment before a test acts. The played levels are judged by
// the shell's completion list and the log, the pictured ones by the pixels under each square and
// cell.
class FiguresPlayThroughTest : public FiguresFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FiguresPlayThroughTest, TheStoredPlacementDraggedOntoTheBoardWinsTheLevelOnce) {
    Load(GetParam());
    PlayStoredPlacement(host, GetParam());
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

// every shipped level
INSTANTIATE_TEST_SUITE_P(Levels, FiguresPlayThroughTest, ::testing::Range(1, 46));

}  // namespace

namespace {

using namespace figures_test;

struct ShotCase {
    int level;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class FiguresScreenshotTest : public FiguresFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(FiguresScreenshotTest, DrawsTheBoardAndEveryPieceOnTheScreenAtPhoneSize) {
    Load(GetParam().level);
    host.StepSeconds(0.5f);
    auto shot = kind_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    auto pixel = [&](engine::Vector3 world) {
        const engine::Vector2 p = Screen(world);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920) << p.x << ", " << p.y;
        // The row is flipped between screen and picture: screen y 0 reads row 1919 of a picture
        // 1920 high. Without the - 1 it would ask for row 1920, one past the end.
        return shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
    };
    for (FigureItem* piece : Controller()->Pieces())
        for (const auto& square : piece->Squares()) {
            const engine::Color32 c = pixel(square->transform()->position());
            EXPECT_GT(c.r, 200) << "the square's amber face";
        }
    // Nothing has been dragged yet, so the whole board is expected to look empty.
    for (const auto& cell : Controller()->gridSquares()) {
        const engine::Color32 c = pixel(cell->transform()->position());
        EXPECT_LT(c.r, 120) << "the empty cell's dark face";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FiguresScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_figures_level1_phone.png"},
                                           ShotCase{45, "quendle_figures_hard_phone.png"}));

}  // namespace
