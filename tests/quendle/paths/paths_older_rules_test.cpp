// The older drawing controller as a component: its colour lookup, segment directions and growth,
// the cell under a point, and its own drawing rules.

#include "paths_support.h"

#include <cmath>

#include "engine/input/input.h"

namespace {

using namespace paths_test;

// Members are destroyed in reverse order, so the rules, which were given the board's squares, go
// before the board.
class PathsOlderRulesTest : public KindFixture {
protected:
    std::unique_ptr<TestBoard> board;
    std::unique_ptr<PathSquareController> rules;
    int made = 0;

    void Build(const IntMatrix& matrix, std::shared_ptr<const PathSquareDataSO> table = nullptr) {
        ASSERT_TRUE(Load(GameScripts::GameType::Paths, 1));
        board = std::make_unique<TestBoard>(Calculator(), matrix);
        // Without a table of its own a test uses the spawner's, so the rules and the board share
        // their colours.
        if (!table) table = board->spawner->_squareData;
        rules = std::make_unique<PathSquareController>(board->spawner->Squares(), table, engine::Template{"PathsLine"});
        rules->SubscribeOnMadeLine([this] { ++made; });
        host.Step(2);  // the board's colliders reach the physics world
    }
    PathSquare* At(int r, int c) { return board->At(r, c); }
    // The mouse is moved and a frame stepped before the release, so that the lift is handled with
    // the pointer already over the cell.
    void LiftOver(PathSquare* cell) {
        engine::Input::InjectMousePosition(ScreenOf(cell));
        host.Step(1);
        Release(cell);
    }
    // Segments in the scene, listed or not.
    static int LiveSegments() {
        // Walks the engine's objects and not rules->Lines(), so a segment dropped from the list
        // but not destroyed still counts. Empty slots are skipped.
        int n = 0;
        for (const auto& o : engine::Engine::Current().objects())
            if (o && o->GetComponent<PathLine>()) ++n;
        return n;
    }
};

TEST_F(PathsOlderRulesTest, ZeroIsWhiteEvenWithATableEntryForIt) {
    auto table = std::make_shared<PathSquareDataSO>();
    // Black for number 0 would show up at once if the lookup went to the table.
    table->squareDatas = {{0, {0, 0, 0, 1}}, {1, {1, 0, 0, 1}}};
    Build(IntMatrix{{1, 0, 1}}, table);
    EXPECT_EQ(rules->GetColor(0), engine::Color::White());
    EXPECT_EQ(rules->GetColor(1), (engine::Color{1, 0, 0, 1}));
}

struct DirectionCase {
    Cell from, to;
    float angle;
    const char* log;
    friend void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.log; }
};

class PathsOlderDirectionTest : public PathsOlderRulesTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(PathsOlderDirectionTest, ASegmentTurnsTowardsItsCellAndGrowsToTheDistancePlusHalfItsWidth) {
    Build(IntMatrix(4, 5, 0));
    const DirectionCase& c = GetParam();
    PathSquare* from = At(c.from.row, c.from.column);
    PathSquare* to = At(c.to.row, c.to.column);
    // The board is all zeros, so the starting cell is given its number by hand.
    from->Representation = 1;
    rules->CreateLine(from, to);
    ASSERT_EQ(rules->Lines().size(), 1u);
    PathLine* line = rules->Lines().front().get();
    EXPECT_TRUE(host.LogContains(c.log));
    // Angles are compared around the circle: 270 read for an expected -90 gives 1080, which leaves
    // 0. A tiny negative difference wraps to just under 360, so both ends of the range pass.
    const float turn = std::fmod(line->transform()->localEulerAngles().z - c.angle + 720.0f, 360.0f);
    EXPECT_TRUE(turn < 1e-2f || turn > 360 - 1e-2f) << line->transform()->localEulerAngles().z;
    EXPECT_EQ(line->transform()->localScale().y, 0.0f) << "it starts from nothing";
    host.StepSeconds(0.3f);
    const float d = engine::Vector3::Distance(from->transform()->position(), to->transform()->position());
    // The width comes from the cell's scale: a scale of 4.2 gives width 1, and cells 5 apart then
    // give a segment 5.5 long.
    const float w = from->transform()->localScale().x / 4.2f;
    EXPECT_NEAR(line->transform()->localScale().y, d + w / 2, 1e-4f);
    EXPECT_NEAR(line->transform()->localScale().x, w, 1e-4f);
    const engine::Vector3 towards = to->transform()->position() - from->transform()->position();
    const engine::Vector3 up = line->transform()->up();
    // The up axis has length 1, so this product equals the distance only when it points straight
    // at the cell; the opposite way would give the negative distance, a right angle 0.
    EXPECT_NEAR(up.x * towards.x + up.y * towards.y, d, 1e-3f) << "the segment points at its cell";
    EXPECT_EQ(line->StartSquare.get(), from);
}

// A turn of 0 leaves the segment pointing up, 90 turns it left, -90 right and 180 down. Rows are
// numbered downwards, so going from row 2 to row 3 takes 180 and to row 1 takes 0.
INSTANTIATE_TEST_SUITE_P(Directions, PathsOlderDirectionTest,
                         ::testing::Values(DirectionCase{{2, 3}, {2, 4}, -90, "Righted"},
                                           DirectionCase{{2, 3}, {2, 2}, 90, "Lefted"},
                                           DirectionCase{{2, 3}, {3, 3}, 180, "Default Up"},
                                           DirectionCase{{2, 3}, {1, 3}, 0, "Downed"}));

TEST_F(PathsOlderRulesTest, TheCellUnderAPointIsFoundByItsCollider) {
    Build(IntMatrix{{1, 0, 1}});
    EXPECT_EQ(rules->GetSquareOnPos(At(0, 1)->transform()->position()), At(0, 1));
    // A point far off the board meets no collider and gives null.
    EXPECT_EQ(rules->GetSquareOnPos({-500, -500, 0}), nullptr);
}

TEST_F(PathsOlderRulesTest, ALineIsMadeBySlidingOntoItsPartnerAndAnEndOfAMadeColourStartsNothing) {
    Build(IntMatrix{{1, 0, 1}, {0, 0, 0}});
    Enter(At(0, 0));
    Press(At(0, 0));
    Enter(At(0, 1));
    // Entering the partner completes the line by itself: no release is sent, and drawing has
    // ended.
    Enter(At(0, 2));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(At(0, 1)->MakesLine);
    EXPECT_FALSE(rules->IsDrawing());
    Press(At(0, 2));
    EXPECT_TRUE(host.LogContains("Lined sq"));
    EXPECT_FALSE(rules->IsDrawing());
    // a press on the made line's cell clears it, both segments with it
    ASSERT_EQ(LiveSegments(), 2);
    Press(At(0, 1));
    EXPECT_FALSE(At(0, 1)->IsFilled);
    EXPECT_TRUE(rules->Lines().empty());
    // The list is emptied at once, but the segments' objects are counted only after a frame, when
    // their destruction has taken effect.
    host.Step(1);
    EXPECT_EQ(LiveSegments(), 0);
    ExpectCellsAndSegmentsAgree(*rules);
}

TEST_F(PathsOlderRulesTest, AReleaseOnThePartnerMakesTheLineOnlyFromItsNeighbour) {
    // The partners are three columns apart, so the first stroke ends two cells away from the lift
    // and the second right beside it. The partner is never entered, so only the release can make
    // the line.
    Build(IntMatrix{{1, 0, 0, 1}, {0, 0, 0, 0}});
    Enter(At(0, 0));
    Press(At(0, 0));
    Enter(At(0, 1));
    LiftOver(At(0, 3));  // two cells short of the partner: cleared
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(At(0, 1)->IsFilled);
    host.Step(1);
    EXPECT_TRUE(rules->Lines().empty());
    EXPECT_EQ(LiveSegments(), 0) << "the cleared stroke's segment is gone";
    Enter(At(0, 0));
    Press(At(0, 0));
    Enter(At(0, 1));
    Enter(At(0, 2));
    LiftOver(At(0, 3));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(At(0, 2)->MakesLine);
    ExpectCellsAndSegmentsAgree(*rules);
    // A reset clears the cells of a made line too, not just those of an unfinished stroke.
    rules->ResetAll();
    EXPECT_TRUE(host.LogContains("Reset global"));
    EXPECT_FALSE(At(0, 2)->IsFilled);
}

}  // namespace
