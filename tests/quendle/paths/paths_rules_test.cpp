// The paths drawing rules on boards built by the field spawner, and the field's layout.

#include "paths_support.h"

#include "core/events/game_event.h"
#include "engine/physics/collider2d.h"
#include "quendle/framework/audio.h"

namespace {

using namespace paths_test;

// Drives the rules directly: pointer events are raised on the cells of a separate test board, with
// no touches or camera involved. The loaded level's own board stays in the scene, away from this
// one.
class PathsRulesTest : public KindFixture {
protected:
    std::unique_ptr<TestBoard> board;
    // Declared after the board, so it is destroyed before it.
    std::unique_ptr<PathSquareControllerNew> rules;
    int made = 0;
    int untaps = 0;

    // Builds the board and new rules over its squares, then hooks up the two counters. Call it
    // before any other helper, since they all go through board or rules.
    void Build(const IntMatrix& matrix) {
        // The scene has to be loaded first, because Calculator() searches its objects for the
        // camera calculator the spawner needs.
        ASSERT_TRUE(Load(GameScripts::GameType::Paths, 1));
        board = std::make_unique<TestBoard>(Calculator(), matrix);
        rules = std::make_unique<PathSquareControllerNew>(
            board->spawner->Squares(), engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path),
            engine::Template{"PathsLine"});
        rules->SubscribeOnMadeLine([this] { ++made; });
        using Kestrova::Runtime::Managers::Events::BoolGameEvent;
        auto* listener = engine::GameObject::Create("UntapListener")
                             ->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
        // Listens on the shared event asset, so it hears what is raised under this key anywhere.
        // The bool is ignored and each raise counts as one.
        listener->SetEvent(engine::Resources::Shared<BoolGameEvent>(GameScripts::kQuendleUnTapSoundKey));
        listener->response.AddListener([this](bool) { ++untaps; });
    }
    PathSquare* At(int r, int c) { return board->At(r, c); }
    // Presses the first cell and enters the others in order.
    void Slide(std::initializer_list<Cell> cells) {
        bool first = true;
        for (const Cell& c : cells) {
            if (first) {
                // The pointer enters a cell before it can press it, so the first cell gets both
                // events in that order. Nothing is released here: a test can look at the
                // unfinished stroke and must call Lift() itself.
                Enter(At(c.row, c.column));
                Press(At(c.row, c.column));
            } else {
                Enter(At(c.row, c.column));
            }
            first = false;
        }
    }
    // The release goes to the cell that was pressed, not to the one the finger is over. A line
    // drawn from (0,0) to (2,0) is therefore lifted with {0, 0}.
    void Lift(Cell c) { Release(At(c.row, c.column)); }
    // Ends are not marked as filled, so a made line of three cells counts as 1 and one of five
    // cells as 3.
    int Filled() {
        int n = 0;
        for (PathSquare* s : rules->Squares()) n += s->IsFilled;
        return n;
    }
    // Runs one frame before counting and skips refs whose segment is gone, so segments just
    // removed do not count. A line has one segment fewer than it has cells, ends included.
    int Segments() {
        host.Step(1);
        int n = 0;
        for (const auto& ref : rules->Lines()) n += ref ? 1 : 0;
        return n;
    }
};

// 1 . 2
// . . .
// 1 . 2
const IntMatrix kTwoPairs{{1, 0, 2}, {0, 0, 0}, {1, 0, 2}};

// One stroke and the state expected after its release. The first cell of slide is pressed and the
// rest are entered; made counts finished lines, while filled leaves out the ends.
struct SlideCase {
    const char* name;
    std::vector<Cell> slide;
    Cell releaseOn;
    int made, filled, segments;
    // Text the log must contain; an empty one skips that check.
    const char* log;
    // Lets the test framework show the case by its name when it fails, in place of its raw bytes.
    friend void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }
};

class PathsSlideTest : public PathsRulesTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(PathsSlideTest, OneSlideAndItsRelease) {
    Build(kTwoPairs);
    const SlideCase& c = GetParam();
    Enter(At(c.slide[0].row, c.slide[0].column));
    Press(At(c.slide[0].row, c.slide[0].column));
    for (size_t i = 1; i < c.slide.size(); ++i) Enter(At(c.slide[i].row, c.slide[i].column));
    Lift(c.releaseOn);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(Filled(), c.filled);
    EXPECT_EQ(Segments(), c.segments);
    if (*c.log) {
        EXPECT_TRUE(host.LogContains(c.log)) << c.log;
    }
    // Whatever became of the line, the release must end the drawing, or the next press would meet
    // a stroke still open.
    EXPECT_FALSE(rules->IsDrawing());
    ExpectCellsAndSegmentsAgree(*rules);
}

// Going round the middle fills (0,1), (1,1) and (1,0): 3 filled cells and 4 segments, and stepping
// back on the way adds none. An unfinished line is cleared if the finger was last on its head, but
// kept if it was last on an earlier cell, as with 2 filled cells and 2 segments. Log texts are
// matched letter for letter, so their spelling must follow the rules' own.
INSTANTIATE_TEST_SUITE_P(
    Slides, PathsSlideTest,
    ::testing::Values(
        SlideCase{"down the side makes the line", {{0, 0}, {1, 0}, {2, 0}}, {0, 0}, 1, 1, 2, "Made line"},
        SlideCase{"from the lower end too", {{2, 2}, {1, 2}, {0, 2}}, {2, 2}, 1, 1, 2, "Made line"},
        SlideCase{"round the middle", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}}, {0, 0}, 1, 3, 4, ""},
        SlideCase{"a diagonal step clears", {{0, 0}, {1, 1}}, {0, 0}, 0, 0, 0, "Diaagonal"},
        SlideCase{"a skipped cell clears", {{0, 0}, {0, 1}, {2, 1}}, {0, 0}, 0, 0, 0, "Diaagonal"},
        SlideCase{"reaching the partner from afar clears", {{0, 0}, {0, 1}, {1, 1}, {2, 0}}, {0, 0}, 0, 0, 0,
                  "Diaagonal"},
        SlideCase{"crossing the other colour's end clears", {{0, 0}, {0, 1}, {0, 2}}, {0, 0}, 0, 0, 0, ""},
        SlideCase{"release on the head clears", {{0, 0}, {1, 0}}, {0, 0}, 0, 0, 0, ""},
        SlideCase{"back over its own cell changes nothing", {{0, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 0}, {2, 0}},
                  {0, 0}, 1, 3, 4, ""},
        SlideCase{"release on an own earlier cell keeps the line", {{0, 0}, {0, 1}, {1, 1}, {0, 1}}, {0, 0}, 0, 2, 2,
                  ""},
        SlideCase{"a press on an empty cell draws nothing", {{1, 1}, {1, 0}, {2, 0}}, {1, 1}, 0, 0, 0, ""}));

TEST_F(PathsRulesTest, MadeLinesAreNumberedFromTwoAndAPressOnOneClearsItWithTwoUntaps) {
    Build(kTwoPairs);
    Slide({{0, 0}, {1, 0}, {2, 0}});
    Lift({0, 0});
    Slide({{0, 2}, {1, 2}, {2, 2}});
    Lift({0, 2});
    ASSERT_EQ(made, 2);
    // The first made line gets 2 and the next 3. The partner end carries the number too, not just
    // the cells between.
    EXPECT_EQ(At(1, 0)->LineNumber, 2);
    EXPECT_EQ(At(2, 0)->LineNumber, 2);
    EXPECT_EQ(At(1, 2)->LineNumber, 3);
    // an end of a made line starts nothing
    Press(At(0, 0));
    EXPECT_FALSE(rules->IsDrawing());
    EXPECT_TRUE(host.LogContains("Lined sq"));
    Lift({0, 0});
    // Drops the raises from drawing and from the press on the end, so that the 2 below belongs to
    // the next press alone.
    untaps = 0;
    Press(At(1, 0));
    EXPECT_EQ(untaps, 2) << "one for the press, one for the removed segments";
    // The two untaps were counted before this release: a made line is cleared by the press itself.
    Lift({1, 0});
    EXPECT_FALSE(At(1, 0)->IsFilled);
    EXPECT_FALSE(At(0, 0)->MakesLine);
    EXPECT_FALSE(At(2, 0)->MakesLine);
    EXPECT_TRUE(At(1, 2)->MakesLine) << "the other line stays";
    // Each line had two segments; the two left belong to the line in the third column.
    EXPECT_EQ(Segments(), 2);
    ExpectCellsAndSegmentsAgree(*rules);
    // drawn again, it gets a new number
    Slide({{0, 0}, {1, 0}, {2, 0}});
    // Number 2 is free again but is not reused: numbering goes on after 3.
    EXPECT_EQ(At(1, 0)->LineNumber, 4);
}

TEST_F(PathsRulesTest, SlidingIntoAnotherLineClearsOnlyTheLineBeingDrawn) {
    Build(kTwoPairs);
    Slide({{0, 2}, {1, 2}, {2, 2}});
    Lift({0, 2});
    // Fills (0,1) and (1,1), then enters (1,2), which the made line holds. Those two cells are
    // dropped, and the two segments counted below are the other line's.
    Slide({{0, 0}, {0, 1}, {1, 1}, {1, 2}});
    Lift({0, 0});
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(At(1, 2)->MakesLine);
    EXPECT_FALSE(At(0, 1)->IsFilled);
    EXPECT_FALSE(At(1, 1)->IsFilled);
    EXPECT_EQ(Segments(), 2);
    ExpectCellsAndSegmentsAgree(*rules);
}

TEST_F(PathsRulesTest, NeighbouringEndsJoinByOneSegmentThatOnlyTheRestartClears) {
    // The two 1s are neighbours, so their line has no cell in between. A made line is removed by
    // pressing such a cell, and a press on an end starts nothing, which leaves ResetAll as the way
    // to clear it.
    Build(IntMatrix{{1, 1, 0}, {0, 0, 0}, {2, 0, 2}});
    Slide({{0, 0}, {0, 1}});
    Lift({0, 0});
    ASSERT_EQ(made, 1);
    EXPECT_EQ(Segments(), 1);
    for (Cell c : {Cell{0, 0}, Cell{0, 1}}) {
        Press(At(c.row, c.column));
        Lift(c);
    }
    EXPECT_EQ(Segments(), 1) << "a press on either end keeps the line";
    EXPECT_TRUE(At(0, 1)->MakesLine);
    rules->ResetAll();
    EXPECT_EQ(Segments(), 0);
    EXPECT_FALSE(At(0, 0)->MakesLine);
    EXPECT_TRUE(host.LogContains("Reset global"));
}

TEST_F(PathsRulesTest, AKeptLineBlocksOthersUntilTappedAndATapClearsIt) {
    Build(IntMatrix{{1, 0, 0, 1}, {0, 0, 0, 0}, {2, 0, 0, 2}});
    // Stepping back from (1,1) to (0,1) before the release is what keeps this unfinished line;
    // released on (1,1) it would be cleared.
    Slide({{0, 0}, {0, 1}, {1, 1}, {0, 1}});
    Lift({0, 0});
    ASSERT_TRUE(At(1, 1)->IsFilled);
    // the kept cells block line 2
    Slide({{2, 0}, {2, 1}, {1, 1}});
    // Entering the kept cell (1,1) cost the second stroke its own cell (2,1), while the kept line
    // was not touched.
    Lift({2, 0});
    EXPECT_FALSE(At(2, 1)->IsFilled);
    EXPECT_TRUE(At(1, 1)->IsFilled) << "kept";
    // a tap on one of them clears them
    Press(At(1, 1));
    // The tap needs both halves here: kept cells are cleared by the release, unlike a made line,
    // which goes on the press.
    Lift({1, 1});
    EXPECT_FALSE(At(0, 1)->IsFilled);
    EXPECT_FALSE(At(1, 1)->IsFilled);
    EXPECT_EQ(Segments(), 0);
    ExpectCellsAndSegmentsAgree(*rules);
}

// The kept line's end starts a second attempt from the same cell; clearing that attempt takes
// every segment of the end away, the kept line's first one included.
TEST_F(PathsRulesTest, ClearingAnEndThatStartsTwoSegmentsLeavesNoSegmentBehind) {
    Build(IntMatrix{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}});
    // Leaves (1,2) and (0,2) filled, with two segments: one from the end (1,1) and one from (1,2).
    Slide({{1, 1}, {1, 2}, {0, 2}, {1, 2}});
    Lift({1, 1});
    ASSERT_TRUE(At(0, 2)->IsFilled);
    Slide({{1, 1}, {2, 1}});
    // One segment runs from the end to (1,2) and belongs to the kept line, the other to (2,1) and
    // belongs to the new attempt. Clearing by start cell has to find both.
    EXPECT_EQ(SegmentsFrom(*rules, At(1, 1)), 2);
    Lift({1, 1});  // on the head: the attempt and the kept cells go
    EXPECT_EQ(Segments(), 0);
    EXPECT_EQ(SegmentsFrom(*rules, At(1, 1)), 0);
    ExpectCellsAndSegmentsAgree(*rules);
}

// A press on a kept cell and a slide from it onto the partner end draw no line: only a line
// drawn from its own end is made, so that no end is left out of the made line.
TEST_F(PathsRulesTest, APressOnAKeptCellDoesNotMakeALineWithoutItsFirstEnd) {
    Build(IntMatrix{{1, 0, 0}, {0, 0, 1}, {2, 0, 2}});
    // The kept line stops at (0,2), directly above its partner (1,2), so a single step from the
    // kept cell would reach the partner.
    Slide({{0, 0}, {0, 1}, {0, 2}, {0, 1}});
    Lift({0, 0});
    ASSERT_TRUE(At(0, 2)->IsFilled);
    Enter(At(0, 2));
    Press(At(0, 2));
    Enter(At(1, 2));  // the partner, next to the kept head
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(At(1, 2)->MakesLine);
    Lift({0, 2});
    EXPECT_FALSE(At(0, 2)->IsFilled) << "the release after the press clears the kept cells";
    ExpectCellsAndSegmentsAgree(*rules);
    Slide({{0, 0}, {0, 1}, {0, 2}, {1, 2}});
    // The count covers the whole test, so 1 also confirms that the slide from the kept cell added
    // nothing.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(At(0, 0)->MakesLine);
    EXPECT_TRUE(At(1, 2)->MakesLine);
}

TEST_F(PathsRulesTest, SegmentsPointFromTheirStartCellToTheNextCell) {
    Build(IntMatrix{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}});
    // Ten cells give nine segments, and the route goes right, up, left and down, so each of the
    // four rotations is checked.
    Slide({{1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}});
    host.StepSeconds(0.3f);
    ASSERT_EQ(made, 1);
    const auto& lines = rules->Lines();
    ASSERT_EQ(lines.size(), 9u);
    const float pitch = board->spawner->offset().x;
    for (const auto& ref : lines) {
        PathLine* line = ref.get();
        const engine::Vector3 up = line->transform()->up();
        // A segment starts at its own position and stretches along its local up axis by its y
        // scale, so this is its far end.
        const engine::Vector3 tip = line->transform()->position() + up * line->transform()->localScale().y;
        // the next cell of the line lies at the tip, less half the segment's width
        const float w = line->StartSquare->transform()->localScale().x / 4.2f;
        const engine::Vector3 expected = line->transform()->position() + up * pitch;
        // The segment overshoots the next cell's centre by half its width. With a pitch of 1 and a
        // width of 0.2, the tip lies 1.1 from the segment's start.
        EXPECT_NEAR(tip.x, expected.x + up.x * w / 2, 1e-3f);
        EXPECT_NEAR(tip.y, expected.y + up.y * w / 2, 1e-3f);
    }
    ExpectCellsAndSegmentsAgree(*rules);
}

struct LayoutCase {
    int rows, columns;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.rows << "x" << c.columns; }
};

class PathsFieldLayoutTest : public KindFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PathsFieldLayoutTest, TheBoardIsCentredOutlinedAndItsCollidersTouch) {
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 1));
    const int rows = GetParam().rows, columns = GetParam().columns;
    IntMatrix m(rows, columns, 0);
    m.Set(0, 0, 1);
    m.Set(rows - 1, columns - 1, 1);
    // Placed at x = 0 in place of the default 200, as the centring checks below measure from the
    // origin.
    TestBoard board(Calculator(), m, 0);
    std::vector<PathSquare*> cells = board.spawner->Squares();
    ASSERT_EQ(cells.size(), static_cast<size_t>(rows * columns));
    // In the 1x1 case both corners are the same cell, so the second Set overwrites the first and
    // one fixed square remains.
    EXPECT_EQ(board.spawner->FixedSquares.size(), rows * columns > 1 ? 2u : 1u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (PathSquare* c : cells) {
        const engine::Vector3 p = c->transform()->position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        EXPECT_EQ(c->SpriteColor().a, 0.0f) << "every cell's own sprite is transparent";
    }
    // Tests the midpoint of the outermost cells, which works for odd and even counts: four columns
    // stand at -1.5, -0.5, 0.5 and 1.5 pitches.
    EXPECT_NEAR((minX + maxX) / 2, 0, 1e-3f) << "centred across";
    EXPECT_NEAR((minY + maxY) / 2, 0, 1e-3f) << "centred on y = 0";
    const float pitch = board.spawner->offset().x;
    const engine::Vector2 size = cells[0]->GetComponent<engine::BoxCollider2D>()->size();
    // The collider's size in the world equals the pitch, so neighbours meet with no gap and a
    // sliding finger goes straight from one cell to the next.
    EXPECT_NEAR(size.x * cells[0]->transform()->lossyScale().x, pitch, 1e-4f);
    EXPECT_NEAR(size.y * cells[0]->transform()->lossyScale().y, pitch, 1e-4f);
    const engine::Vector2 field = SquareBoardSize(board.spawner);
    EXPECT_NEAR(field.x, columns * pitch, 1e-3f);
    EXPECT_NEAR(field.y, rows * pitch, 1e-3f);
    EXPECT_LE(field.x, Calculator()->SafeAreaWidth);
    engine::LineRenderer* outline = board.spawner->Outline();
    ASSERT_TRUE(outline);
    // Four corners and the first one again, which closes the rectangle.
    ASSERT_EQ(outline->positions().size(), 5u);
    EXPECT_EQ(outline->positions().front(), outline->positions().back());
    // Points 0 and 1 are the left and right ends of one side, and both must lie beyond the
    // outermost cell centres.
    EXPECT_GT(outline->positions()[1].x, maxX);
    EXPECT_LT(outline->positions()[0].x, minX);
    EXPECT_TRUE(cells[0]->FilledSquare()->activeSelf());
    // The cell after the first end must not show its filled square. On the 1x1 board index 1 % 1
    // is 0, the end itself, and the size condition keeps that case from failing.
    EXPECT_FALSE(cells[1 % cells.size()]->FilledSquare()->activeSelf() && cells.size() > 2);
}

// Covers the single cell, square boards and boards wider than they are tall, so that a mix-up of
// rows and columns shows.
INSTANTIATE_TEST_SUITE_P(Sizes, PathsFieldLayoutTest,
                         ::testing::Values(LayoutCase{1, 1}, LayoutCase{5, 5}, LayoutCase{6, 6}, LayoutCase{3, 4},
                                           LayoutCase{4, 7}, LayoutCase{9, 9}));

}  // namespace
