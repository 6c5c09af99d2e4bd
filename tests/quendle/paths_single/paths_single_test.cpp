// The single-path kind: its field, its drawing rules, its generator over many seeds, every
// shipped level won by its stored path, and the tutorial's target.

#include "tests/quendle/paths/paths_support.h"

#include <set>

#include "engine/input/input.h"

#include "quendle/games/paths_single/paths_single_controller.h"
#include "quendle/games/paths_single/paths_single_generator.h"

namespace {

using namespace paths_test;
using namespace GameScripts::PathsSingle;

// Null until a level has been loaded; Build relies on that to load level 1 just once per test.
PathSingleGameController* Game() {
    engine::GameObject* go = engine::GameObject::Find("PathsSingleGame");
    return go ? go->GetComponent<PathSingleGameController>() : nullptr;
}

// A field of any matrix built like the scene's beside a loaded level, with rules of its own.
class SingleFixture : public KindFixture {
protected:
    PathSingleFieldSpawner* spawner = nullptr;
    std::unique_ptr<PathSingleSquareController> rules;
    // Times the rules reported a formed line. Build does not reset it, so a test that builds
    // several fields sets it back to 0 itself.
    int formed = 0;

    // Each call makes a new board and new rules, and spawner and rules then point at the latest
    // ones. Earlier boards stay in the scene unless the test destroys them, so a further call
    // passes another x to keep the boards apart.
    void Build(const IntMatrix& matrix, float x = 200) {
        if (!Game()) {
            ASSERT_TRUE(Load(GameScripts::GameType::PathsSingle, 1));
        }
        engine::GameObject* go = engine::GameObject::Create("SingleBoard");
        go->transform()->SetPosition({x, 0, 0});
        spawner = go->AddComponent<PathSingleFieldSpawner>();
        spawner->_cameraCalculator = Calculator();
        auto config = std::make_shared<GameScripts::GridConfigSO>();
        config->xPadding = config->yPadding = 0.06f;
        spawner->basePlaceConfig = config;
        spawner->square = engine::Template{"PathsSingleCell"};
        spawner->_squareData = engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path);
        // The calculator, the padding, the cell template and the colour data are set before this
        // call, because Initialize lays out the cells from the matrix.
        spawner->Initialize(matrix);
        host.Step(2);
        // Made after Initialize because the rules take the list of squares the spawner has built
        // by then. They are separate from the rules of the loaded level, so its own field plays no
        // part in the result.
        rules = std::make_unique<PathSingleSquareController>(spawner->Squares(), spawner->_squareData,
                                                             engine::Template{"PathsLine"}, nullptr);
        rules->SubscribeOnFormedLine([this] { ++formed; });
    }
    // Row and column are matrix indices, counted with the holes. Gives null for a hole or a place
    // outside the matrix.
    PathSquare* At(int row, int column) {
        for (PathSquare* s : spawner->Squares())
            if (s->Row == row && s->Column == column) return s;
        return nullptr;
    }
    // Press on the first, enter the others; each a (row, column).
    void Slide(std::initializer_list<Cell> cells) {
        bool first = true;
        for (const Cell& c : cells) {
            Enter(At(c.row, c.column));
            if (first) Press(At(c.row, c.column));
            first = false;
        }
    }
    // The release with the pointer at a screen point (on the field or off it).
    void LiftAt(engine::Vector2 screen) {
        engine::Input::InjectMousePosition(screen);
        host.Step(1);
        Release(spawner->Squares().front());
    }
    engine::Vector2 Off() { return {5, 5}; }
    engine::Vector2 On(int r, int c) { return ScreenOf(At(r, c)); }
    // The path in drawing order as plain cells, so that a test can compare it with a list.
    std::vector<Cell> PathCells() {
        std::vector<Cell> cells;
        for (PathSquare* s : rules->Path()) cells.push_back({s->Row, s->Column});
        return cells;
    }
};

TEST_F(SingleFixture, HolesStayEmptyTheStartIsMarkedAndTheFieldKeepsTheFullGridsPlaces) {
    // 2 is the start, 1 an ordinary cell and 0 a hole, so this matrix gives three squares.
    Build(IntMatrix{{1, 0}, {2, 1}});
    std::vector<PathSquare*> cells = spawner->Squares();
    ASSERT_EQ(cells.size(), 3u);
    PathSquare* start = At(1, 0);
    ASSERT_TRUE(start && start->IsFixed);
    EXPECT_EQ(spawner->FixedSquare(), start->gameObject());
    EXPECT_EQ(start->SpriteColor(), engine::Color::White());
    EXPECT_TRUE(start->FilledSquare()->activeSelf());
    EXPECT_EQ(start->DefaultColor, spawner->_squareData->ColorOf(2));
    const float pitch = spawner->offset().x;
    EXPECT_NEAR(At(1, 1)->transform()->position().x - start->transform()->position().x, pitch, 1e-4f);
    // Row 0 lies above row 1: y falls as the row number grows. Both directions share one pitch
    // here because the x and y paddings are equal.
    EXPECT_NEAR(At(0, 0)->transform()->position().y - start->transform()->position().y, pitch, 1e-4f);
    EXPECT_EQ(At(0, 1), nullptr);
    // other values are holes; a second start is the later one
    Build(IntMatrix{{9, 1, 3}, {2, 1, 2}}, 400);
    EXPECT_EQ(spawner->Squares().size(), 4u);
    EXPECT_EQ(spawner->FixedSquare(), At(1, 2)->gameObject());
    // the size counts rows and columns of holes too
    Build(IntMatrix{{0, 0, 0, 0, 0, 0, 0}, {0, 2, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0},
                    {0, 0, 0, 0, 0, 0, 0}},
          600);
    const engine::Vector2 size = GameScripts::Paths::SquareBoardSize(spawner);
    EXPECT_NEAR(size.x, 7 * spawner->offset().x, 1e-4f);
    EXPECT_NEAR(size.y, 5 * spawner->offset().y, 1e-4f);
}

// S A B
// . . C
const IntMatrix kHook{{2, 1, 1}, {0, 0, 1}};

TEST_F(SingleFixture, AnOrdinaryCellStartsNothingAndAJumpClearsThePath) {
    Build(kHook);
    Slide({{0, 1}, {0, 2}, {1, 2}});
    EXPECT_FALSE(rules->IsDrawing());
    EXPECT_FALSE(At(0, 2)->IsFilled);
    LiftAt(Off());
    EXPECT_FALSE(At(0, 2)->IsFilled);
    // From (0, 1) to (1, 2) both the row and the column change by one, so the cells share no side.
    // The rules treat that as a jump and also empty (0, 1), which had been filled correctly.
    Slide({{0, 0}, {0, 1}, {1, 2}});
    EXPECT_TRUE(host.LogContains("Diaagonal"));
    EXPECT_FALSE(At(0, 1)->IsFilled);
    EXPECT_FALSE(At(1, 2)->IsFilled);
    EXPECT_FALSE(rules->IsDrawing());
    Enter(At(0, 1));
    EXPECT_FALSE(At(0, 1)->IsFilled) << "drawing stays stopped until the start is pressed";
}

TEST_F(SingleFixture, GoingBackStepsBackOneCellAtATimeAndOtherFilledCellsChangeNothing) {
    Build(IntMatrix{{2, 1, 1}, {0, 1, 1}});
    Slide({{0, 0}, {0, 1}, {0, 2}, {1, 2}});
    ASSERT_EQ(PathCells().size(), 4u);
    // (0, 1) is diagonal to the path's end at (1, 2), but being filled it is ignored and does not
    // count as a jump.
    Enter(At(0, 1));  // filled but not the one before the last
    EXPECT_EQ(PathCells().size(), 4u);
    EXPECT_EQ(rules->PreviousSquare(), At(1, 2));
    Enter(At(0, 2));  // the one before the last
    EXPECT_EQ(PathCells(), (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_FALSE(At(1, 2)->IsFilled);
    EXPECT_FALSE(At(1, 2)->FilledSquare()->activeSelf());
    Enter(At(0, 1));
    Enter(At(0, 0));
    EXPECT_EQ(PathCells(), (std::vector<Cell>{{0, 0}}));
    // Pressing the start again begins a new path. It takes three of the five cells, so the release
    // below has to clear it.
    Slide({{0, 0}, {0, 1}, {1, 1}});
    EXPECT_TRUE(At(1, 1)->FilledSquare()->activeSelf());
    EXPECT_EQ(At(1, 1)->SpriteColor(), engine::Color::White()) << "path cells keep their white tile";
    LiftAt(On(1, 1));  // two cells still empty
    EXPECT_FALSE(At(1, 1)->IsFilled);
    EXPECT_FALSE(At(0, 1)->IsFilled);
    EXPECT_EQ(formed, 0);
}

struct FullCase {
    const char* name;
    bool releaseOnField;
    // Makes the test framework print the case's name in its messages in place of the raw bytes of
    // the struct.
    friend void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }
};

class SingleFullTest : public SingleFixture, public ::testing::WithParamInterface<FullCase> {};

TEST_P(SingleFullTest, AFullFieldIsFormedAtTheReleaseWhereverThePointerIs) {
    Build(kHook);
    Slide({{0, 0}, {0, 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(formed, 0) << "filling the last cell alone forms nothing";
    LiftAt(GetParam().releaseOnField ? On(0, 1) : Off());
    EXPECT_EQ(formed, 1);
}

INSTANTIATE_TEST_SUITE_P(Releases, SingleFullTest,
                         ::testing::Values(FullCase{"on the field", true}, FullCase{"off the field", false}));

// The last move is the one that steps back on an unfinished field. Here all four cells are filled,
// so entering (0, 2) forms the line at once, before any release, and (1, 2) stays filled.
TEST_F(SingleFixture, OnAFullFieldGoingBackIntoTheCellBeforeTheLastFormsInsteadOfSteppingBack) {
    Build(kHook);
    Slide({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {0, 2}});
    EXPECT_EQ(formed, 1);
    EXPECT_TRUE(At(1, 2)->IsFilled);
}

// The path is laid by touches on the real level: the finger slides from cell to cell.
TEST_F(SingleFixture, EveryShippedLevelIsWonByItsStoredPathThroughTheDrawingRules) {
    const int count = ShippedCount("PathsSingle");
    ASSERT_GE(count, 40);
    int previous = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = GameScripts::Paths::DecodePathsLevel(
            ReadFile(ShippedFolder("PathsSingle") / std::to_string(n) / "levelJSON.json"), &error);
        ASSERT_TRUE(level) << error;
        int cells = 0;
        for (int v : level->Matrix.Cells()) cells += v == 1 || v == 2;
        // A level may have up to 12 cells fewer than the one before it: after 42 cells, 30 passes
        // and 29 fails.
        EXPECT_GE(cells, previous - 12) << "levels grow, with some give within a size";
        previous = cells;
        const auto path = StoredSolution("PathsSingle", n).front();
        ASSERT_EQ(static_cast<int>(path.size()), cells);
        // Each level gets its own place, x 250 for level 1 and 300 for level 2.
        Build(level->Matrix, 200.0f + 50.0f * static_cast<float>(n));
        formed = 0;
        bool first = true;
        for (const Cell& c : path) {
            ASSERT_TRUE(At(c.row, c.column)) << c.row << ", " << c.column;
            Enter(At(c.row, c.column));
            if (first) {
                ASSERT_TRUE(At(c.row, c.column)->IsFixed);
                Press(At(c.row, c.column));
            }
            first = false;
        }
        LiftAt(Off());
        EXPECT_EQ(formed, 1);
        // Removes the board at once, so boards do not pile up in the scene over the whole set; the
        // next Build sets spawner and rules anew.
        engine::DestroyImmediate(spawner->gameObject());
        rules.reset();
    }
}

class SingleGeneratorSeedsTest : public ::testing::TestWithParam<int> {};

TEST_P(SingleGeneratorSeedsTest, AThousandSeedsEachEndWithinTheBoundInALevelItsWalkSolvesRarelyFromABoardPath) {
    engine::testing::TestHost host;
    engine::Log::SetCapture(false);
    const int d = GetParam();
    // Difficulty 1 gives a side of 5 and a length of 25 - 2 = 23; difficulty 10 gives a side of 14
    // and a length of 196 - 7 = 189.
    const int n = d + 4, length = n * n - n / 2;
    int fallbacks = 0;
    for (int seed = 0; seed < 1000; ++seed) {
        // Seeding from both numbers gives each pair of seed and difficulty its own start value,
        // and a failing seed can be run again with the same result.
        engine::Random::InitState(static_cast<uint32_t>(seed * 104729 + d));
        PathsSingleGenerator g(n, n, length);
        g.Generate();
        // the board path is taken only once every attempt is spent
        ASSERT_LE(g.Attempts(), PathsSingleGenerator::c_attemptBudget) << "seed " << seed;
        if (g.UsedFallback()) {
            ASSERT_EQ(g.Attempts(), PathsSingleGenerator::c_attemptBudget) << "seed " << seed;
        }
        const IntMatrix& m = g.ResultMatrix;
        // The matrix has a ring one cell wide around the board: a side of 5 gives 7 rows and 7
        // columns, and path cells run from 1 to 5.
        ASSERT_EQ(m.Rows(), n + 2);
        ASSERT_EQ(m.Columns(), n + 2);
        const auto& path = g.Path();
        ASSERT_TRUE(static_cast<int>(path.size()) == length || static_cast<int>(path.size()) == length - 1)
            << "seed " << seed << ": " << path.size();
        std::set<std::pair<int, int>> onPath;
        for (size_t i = 0; i < path.size(); ++i) {
            const Cell c = path[i];
            ASSERT_TRUE(c.row >= 1 && c.row <= n && c.column >= 1 && c.column <= n) << "the ring stays empty";
            ASSERT_EQ(m.Get(c.row, c.column), i == 0 ? 2 : 1);
            ASSERT_TRUE(onPath.insert({c.row, c.column}).second);
            if (i > 0) {
                // The two distances add up to 1 only for cells that share a side; a diagonal step
                // would give 2 and staying in place 0.
                ASSERT_EQ(std::abs(c.row - path[i - 1].row) + std::abs(c.column - path[i - 1].column), 1);
            }
        }
        int field = 0;
        for (int v : m.Cells()) field += v != 0;
        // The path's cells are distinct and none is 0, so equal counts mean that no cell lies
        // outside the path.
        ASSERT_EQ(field, static_cast<int>(path.size())) << "the field is exactly the walk";
        fallbacks += g.UsedFallback();
    }
    EXPECT_LE(fallbacks, 20) << "the random walk, not the board path, makes nearly every level (at most 2%)";
}

// The upper end is left out, so the difficulties run from 1 to 10.
INSTANTIATE_TEST_SUITE_P(Difficulties, SingleGeneratorSeedsTest, ::testing::Range(1, 11));

TEST(SingleGeneratorTest, ShortPathsHoldOnlyTheStartAndTheLoaderSizesByLevel) {
    engine::testing::TestHost host;
    PathsSingleGenerator g(3, 3, 2);
    g.Generate();
    int cells = 0;
    for (int v : g.ResultMatrix.Cells()) cells += v != 0;
    EXPECT_EQ(cells, 1);
    PathsLevelJSON level = PathsSingleRandomLevelLoader::GenerateLevel(1);
    EXPECT_EQ(level.Matrix.Rows(), 7);
    EXPECT_EQ(level.Lengths, 23);
    EXPECT_TRUE(host.LogContains("Length: 23"));
}

TEST_F(SingleFixture, TheTutorialNeverPointsOffTheFieldAndAFieldWithoutAStartHasNone) {
    ASSERT_TRUE(Load(GameScripts::GameType::PathsSingle, 1));
    PathSingleGameController* c = Game();
    // level 1: the arrow goes from the start to the path's first step
    bool answered = true;
    c->StartTutorialIfExist([&](bool ran) { answered = ran; });
    ASSERT_TRUE(c->tutorial());
    const auto path = StoredSolution("PathsSingle", 1).front();
    ASSERT_EQ(c->tutorial()->waypoints().size(), 2u);
    EXPECT_EQ(c->tutorial()->waypoints()[1], c->CellAt(path[1])->transform()->position());
    // nothing to the right of the start: the nearest cell (asked again once the arrow has ended)
    c->tutorial()->EndTutorial();
    // The start is at (0, 1) in the last column. (0, 0) is one step away and (1, 0) is diagonal,
    // so the arrow has to choose (0, 0).
    Build(IntMatrix{{1, 2}, {1, 0}});
    c->_fieldSpawner = spawner;
    c->StartTutorialIfExist(nullptr);
    ASSERT_TRUE(c->tutorial());
    ASSERT_EQ(c->tutorial()->waypoints().size(), 2u) << "the arrow points at a cell of the field";
    EXPECT_EQ(c->tutorial()->waypoints()[1], At(0, 0)->transform()->position());
    // a start alone: the arrow stands on it
    c->tutorial()->EndTutorial();
    Build(IntMatrix{{2}}, 400);
    c->_fieldSpawner = spawner;
    c->StartTutorialIfExist(nullptr);
    ASSERT_TRUE(c->tutorial());
    EXPECT_EQ(c->tutorial()->waypoints().size(), 1u);
    // no start: no tutorial, and the answer says so
    Build(IntMatrix{{1, 1}, {1, 1}}, 600);
    answered = true;
    // The loaded controller has already had tutorials, so a new one is used: its tutorial() is
    // null only if this call made none. It borrows the arrow prefab so that the start cell is the
    // one thing missing.
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<PathSingleGameController>();
    fresh->_fieldSpawner = spawner;
    fresh->_arrowPrefab = c->_arrowPrefab;
    fresh->StartTutorialIfExist([&](bool ran) { answered = ran; });
    EXPECT_FALSE(fresh->tutorial());
    EXPECT_FALSE(answered);
    EXPECT_TRUE(host.LogContains("PathSingleGameController : The field has no start cell; no tutorial"));
}

TEST_F(SingleFixture, AMissingLevelBuildsNoFieldAndStillReachesTheShell) {
    // With no level text the load callback still has to come once, and the rules still exist, only
    // with an empty list of squares.
    ASSERT_TRUE(Load(GameScripts::GameType::PathsSingle, 99, false));
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("No level text at Levels/PathsSingle/99/levelJSON"));
    host.Step(3);
    ASSERT_TRUE(Game() && Game()->Rules());
    EXPECT_TRUE(Game()->Rules()->Squares().empty());
}

}  // namespace
