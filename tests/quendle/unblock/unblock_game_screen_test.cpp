// Unblock through the real game screen, by drags only: routed by the shell's registry, level 1
// played to one completion, a restart by the screen's button in the middle of a drag followed by
// the rebuilt level played to its end, and pictures of the first and a hard level.

#include "tests/quendle/kind_screen_support.h"
#include "unblock_support.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/render/texture.h"

namespace {

using namespace unblock_test;
using kind_test::ShotCase;

class UnblockGameScreenFixture : public kind_test::KindScreenFixture {
protected:
    UnblockGameScreenFixture() : KindScreenFixture(Kestrova::LogicGameType::Unblock) {}
};

TEST_F(UnblockGameScreenFixture, TheFirstLevelPlaysByDragsToOneCompletion) {
    StartAnswered();
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    PlayToOneCompletion(screen);
}

TEST_F(UnblockGameScreenFixture, ARestartDuringADragReloadsACleanLevelThatPlaysToTheEnd) {
    StartAnswered();
    ASSERT_NE(Open(1), nullptr);
    const IntMatrix start = *Controller()->levelModel()->Matrix;
    std::vector<UnblockStep> path;
    ASSERT_GE(GameScripts::Unblock::UnblockMVP::SolveUnblock(start, &path), 1);
    DragStep(host, path.front(), 1.0f, false);
    engine::testing::Release(host);
    host.Step(1);
    Shell::GameSC* screen = Restart();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(*Controller()->levelModel()->Matrix, start);
    PlayToOneCompletion(screen);
}

class UnblockScreenshotTest : public UnblockGameScreenFixture, public ::testing::WithParamInterface<ShotCase> {};

int Distance(engine::Color32 a, engine::Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The inner field's border on a picture of the board. Along every side, beyond the border cells'
// edges, the thin line and right outside it the frame are each one colour from end to end (the
// gaps between cells included), and neither covers a cell's edge. The square beside the exit
// shows no border.
void ExpectTheBorderMeetsTheCells(const engine::Texture& shot) {
    UnblockFieldSpawner* field = Field();
    const engine::Vector2 pitch = field->offset();
    int lastRow = 0, lastColumn = 0;
    for (const auto& sq : field->FieldSquares) lastRow = std::max(lastRow, sq->Row), lastColumn = std::max(lastColumn, sq->Column);
    const UnblockExit* exit = field->Exit.get();
    ASSERT_NE(exit, nullptr);
    auto drawn = [&](int row, int column) {
        if (row == exit->Row && column + 1 == exit->Column) return false;
        for (const auto& sq : field->FieldSquares)
            if (sq->Row == row && sq->Column == column) return true;
        return false;
    };
    auto pixel = [&](engine::Vector3 world) {
        const engine::Vector2 p = engine::testing::WorldToScreen(world);
        return shot.GetPixel(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y));
    };
    const engine::Color32 frame = engine::LoadSprite("Unblock/border_frame")->texture->GetPixel(1, 1);
    struct Side {
        const char* name;
        engine::Vector2 out, along;
        bool (*on)(int row, int column, int lastRow, int lastColumn);
    };
    const Side sides[] = {
        {"top", {0, 1}, {1, 0}, [](int r, int, int, int) { return r == 1; }},
        {"bottom", {0, -1}, {1, 0}, [](int r, int, int lr, int) { return r == lr; }},
        {"left", {-1, 0}, {0, 1}, [](int, int c, int, int) { return c == 1; }},
        {"right", {1, 0}, {0, 1}, [](int, int c, int, int lc) { return c == lc; }},
    };
    for (const Side& side : sides) {
        std::optional<engine::Color32> line;
        for (const auto& sq : field->FieldSquares) {
            if (!side.on(sq->Row, sq->Column, lastRow, lastColumn) || !drawn(sq->Row, sq->Column)) continue;
            const engine::Vector3 c = sq->transform()->position();
            auto at = [&](float out, float along) {
                return pixel({c.x + (side.out.x * out + side.along.x * along) * pitch.x,
                              c.y + (side.out.y * out + side.along.y * along) * pitch.y, 0});
            };
            // The next square along the side: towards the top or the right.
            const int nextRow = sq->Row - static_cast<int>(side.along.y), nextColumn = sq->Column + static_cast<int>(side.along.x);
            const bool gap = side.on(nextRow, nextColumn, lastRow, lastColumn) && drawn(nextRow, nextColumn);
            for (float along : {0.0f, 0.5f}) {
                if (along > 0 && !gap) continue;
                const engine::Color32 thin = at(0.485f, along), thick = at(0.545f, along);
                if (!line) line = thin;
                EXPECT_LE(Distance(thin, *line), 4) << side.name << " line at " << sq->Row << ", " << sq->Column << " + " << along;
                EXPECT_LE(Distance(thick, frame), 4) << side.name << " frame at " << sq->Row << ", " << sq->Column << " + " << along;
            }
            const engine::Color32 edge = at(0.455f, 0);
            EXPECT_GT(Distance(edge, frame), 8) << side.name << ": the frame covers the cell at " << sq->Row << ", " << sq->Column;
            EXPECT_GT(Distance(edge, *line), 8) << side.name << ": the line covers the cell at " << sq->Row << ", " << sq->Column;
        }
        ASSERT_TRUE(line) << side.name;
        EXPECT_GT(Distance(*line, frame), 8) << side.name << ": no thin line inside the frame";
    }
}

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(UnblockScreenshotTest, DrawsTheBoardAndTheMainBlockInRedAtPhoneSize) {
    StartAnswered();
    ASSERT_NE(Open(GetParam().index), nullptr);
    host.StepSeconds(2);
    auto shot = kind_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    UnblockItemView* main = Field()->ItemSpawner->MainItem.get();
    ASSERT_NE(main, nullptr);
    const engine::Vector2 p = engine::testing::WorldToScreen(main->Visual()->position() + engine::Vector3{0, -0.2f, 0});
    const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
    EXPECT_GT(c.r, c.g + 80) << "the main block is red";
    ExpectTheBorderMeetsTheCells(*shot);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnblockScreenshotTest,
                         ::testing::Values(ShotCase{0, "quendle_unblock_level1_phone.png"},
                                           ShotCase{43, "quendle_unblock_hard_phone.png"}));

}  // namespace
