// The ropes rules: the level record, segment coverage by one stroke, strokes that leave the path,
// the judgement at touch end, the field fit and the level editor.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "ropes_support.h"

namespace {

using namespace ropes_test;
using Kestrova::RopesBoardState;

// 2 × 2 board: A (0,0) id 0, B (1,0) id 1, C (1,1) id 3, D (0,1) id 2.
const Coord A{0, 0}, B{1, 0}, C{1, 1}, D{0, 1};

// The constructor and DecodeData are checked on the same text. A missing key, or a segment lacking
// one end, refuses the whole record, so sizes and lists all stay empty even when other keys were
// good.
TEST(RopesBoardStateTest, DecodesEveryKeyAndEncodesInKeyOrder) {
    struct Case {
        const char* text;
        bool ok;
        int rows, cols;
        size_t dots, segments;
    };
    const Case cases[] = {
        {R"({"boardRows":2,"boardCols":3,"tilesWithPoint":[0,1],"connections":[{"coord1":{"row":0,"col":0},"coord2":{"row":1,"col":0},"isOccupied":true}]})",
         true, 2, 3, 2, 1},
        {R"({"boardRows":"4","boardCols":1,"tilesWithPoint":[],"connections":[]})", true, 4, 1, 0, 0},
        {"", false, 0, 0, 0, 0},
        {R"({"boardRows":2,"boardCols":3,"tilesWithPoint":[0]})", false, 0, 0, 0, 0},
        {R"({"boardRows":2,"boardCols":3,"tilesWithPoint":[0],"connections":[{"coord1":{"row":0,"col":0}}]})", false,
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RopesBoardState state(c.text);
        // Starting from an empty record tests the decoder's own answer, apart from the constructor
        // above.
        EXPECT_EQ(RopesBoardState(std::string_view{}).DecodeData(c.text), c.ok);
        EXPECT_EQ(state.BoardRows(), c.rows);
        EXPECT_EQ(state.BoardCols(), c.cols);
        EXPECT_EQ(state.TilesIdsWithPoints().size(), c.dots);
        EXPECT_EQ(state.Connectons().size(), c.segments);
        for (const auto& s : state.Connectons()) EXPECT_FALSE(s.isOccupied) << "every segment starts free";
    }
    const std::string encoded = LevelText(2, 2, {0, 1}, {{A, B}});
    RopesBoardState state(encoded);
    // LevelText writes isOccupied as true, yet the encoded text says false: occupancy belongs to
    // play and isn't carried over from a level.
    EXPECT_EQ(state.EncodeData(),
              R"({"boardCols":2,"boardRows":2,"tilesWithPoint":[0,1],"connections":[{"coord1":{"row":0,"col":0},"coord2":{"row":1,"col":0},"isOccupied":false}]})");
    // Decoding and encoding again must change nothing, so a saved level stays stable.
    EXPECT_EQ(RopesBoardState(state.EncodeData()).EncodeData(), state.EncodeData());
}

// One stroke over a 2 × 2 board and what it should give. The point counts in the cases fit 4 for
// each covered segment, 1 for the first dot and 1 for the loose end: two segments give 4 × 2 + 1 +
// 1 = 10.
struct StrokeCase {
    const char* name;
    std::vector<int> dots;
    std::vector<std::pair<Coord, Coord>> segments;
    std::vector<Coord> stroke;
    size_t occupiedBeforeLift;
    size_t pointsBeforeLift;  // 0: no stroke line
    bool wins;
};

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Failures
// then print the case's name instead of raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }

class RopesStrokeTest : public RopesSceneFixture, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(RopesStrokeTest, CoversSegmentsAndIsJudgedAtLift) {
    const StrokeCase& c = GetParam();
    LoadBoard(LevelText(2, 2, c.dots, c.segments));
    RopesBoardController* board = Board();
    // Loading may have logged already; clearing makes a later "finish" belong to this stroke.
    host.ClearLog();

    engine::testing::Press(host, ScreenOfCell(c.stroke.front()));
    for (size_t i = 1; i < c.stroke.size(); ++i) engine::testing::MoveTo(host, ScreenOfCell(c.stroke[i]));
    // Occupancy is counted while the finger is still down, since a lost stroke frees its segments
    // at the lift.
    size_t occupied = 0;
    for (const auto& s : board->Connections()) occupied += s.IsOccupied();
    EXPECT_EQ(occupied, c.occupiedBeforeLift);
    EXPECT_EQ(LinePoints(), c.pointsBeforeLift);
    // Without a stroke there is no line to ask, and the index below would be -1.
    if (c.pointsBeforeLift) {
        // The loose end follows the finger.
        const engine::Vector3 end = Input()->currentLine()->GetPosition(static_cast<int>(c.pointsBeforeLift) - 1);
        // The finger's place goes through screen coordinates and back, so a small tolerance is
        // needed.
        EXPECT_NEAR(end.x, WorldOf(c.stroke.back()).x, 0.05f);
        EXPECT_NEAR(end.y, WorldOf(c.stroke.back()).y, 0.05f);
    }
    engine::testing::Release(host);
    host.Step(2);

    EXPECT_EQ(shell->completions(), c.wins ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(host.LogContains("finish"), c.wins);
    if (c.wins) {
        // A won line of 10 points keeps 9, since only the end that followed the finger goes.
        EXPECT_EQ(LinePoints(), c.pointsBeforeLift ? c.pointsBeforeLift - 1 : 0) << "a won stroke stays, loose end dropped";
    } else {
        EXPECT_EQ(LinePoints(), 0u) << "a lost stroke is erased";
        for (const auto& s : board->Connections()) EXPECT_FALSE(s.IsOccupied());
    }
}

// In the going back case the stroke's end must stay at B when the finger returns to A, because C
// is joined only to B. In the crossing case C and D are passed over until B is reached from A. A
// board with no segments has nothing left to cover, so a touch on its dot wins.
INSTANTIATE_TEST_SUITE_P(
    Strokes, RopesStrokeTest,
    ::testing::Values(
        StrokeCase{"CoversTwoSegmentsAndWins", {0, 1, 3}, {{A, B}, {B, C}}, {A, B, C}, 2, 10, true},
        StrokeCase{"OneSegmentStillFreeFails", {0, 1, 3}, {{A, B}, {B, C}, {C, A}}, {A, B, C}, 2, 10, false},
        StrokeCase{"GoingBackAlongAnOccupiedSegmentAddsNothing", {0, 1, 3}, {{A, B}, {B, C}}, {A, B, A, C}, 2, 10,
                   true},
        StrokeCase{"CrossingAnUnjoinedDotAddsNoCorner", {0, 1, 2, 3}, {{A, B}, {B, C}}, {A, C, D, B, C}, 2, 10, true},
        StrokeCase{"SegmentEndsInEitherOrder", {0, 1, 3}, {{B, A}, {C, B}}, {A, B, C}, 2, 10, true},
        StrokeCase{"StartingOffTheDotsDrawsNothing", {0}, {}, {C, A}, 0, 0, false},
        StrokeCase{"StartingOffTheBoardDrawsNothing", {0, 1}, {{A, B}}, {Coord{-1, 0}, A, B}, 0, 0, false},
        StrokeCase{"NoSegmentsWinsAtTheFirstTouchOnADot", {0}, {}, {A}, 0, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopesSceneFixture, ALostStrokeIsErasedTheNextOneWinsAndTheWinBlocksInput) {
    LoadBoard(LevelText(2, 2, {0, 1, 3}, {{A, B}, {B, C}}));
    int tapped = 0;
    int dropped = 0;
    Input()->PointDidTapped.AddListener([&] { ++tapped; });
    Input()->PointDidDropped.AddListener([&] { ++dropped; });

    Stroke({B, C});  // leaves A–B free
    EXPECT_EQ(LinePoints(), 0u);
    EXPECT_TRUE(shell->completions().empty());
    // The first stroke's B–C must be free again for this one to win, and direction doesn't matter.
    Stroke({C, B, A});
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // One signal for each stroke so far, the lost one included.
    EXPECT_EQ(tapped, 2);
    EXPECT_EQ(dropped, 2);

    // Blocked: another touch draws nothing and reports nothing.
    Board()->ResetConnections();
    // The won line would otherwise remain and hide whether the blocked touch drew anything. With
    // the segments freed too, the same stroke would win if input were open.
    Input()->Reset();
    host.Step();
    Stroke({A, B, C});
    EXPECT_EQ(LinePoints(), 0u);
    EXPECT_EQ(tapped, 2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(RopesSceneFixture, ASegmentNamedTwiceWithSwappedEndsIsBuiltOnce) {
    LoadLevel(0);
    host.ClearLog();
    // The second entry is the same segment from the other end, so it is logged and adds neither a
    // segment nor a guide line.
    Board()->SetupBoard(LevelText(2, 2, {0, 1}, {{A, B}, {B, A}}), 0.2f, {1, 1, 1, 1});
    EXPECT_EQ(Board()->Connections().size(), 1u);
    EXPECT_EQ(Board()->GuideLineCount(), 1u);
    EXPECT_EQ(host.LogCount("Same connection already exists"), 1u);
}

TEST_F(RopesSceneFixture, TheFieldFitsTheDotsOrTheWholeBoardWithoutThem) {
    LoadLevel(0);
    struct Case {
        std::string level;
        engine::Vector2 size, centre;
        int tiles;
    };
    // Dots 10, 11 and 15 lie in rows 2 to 3 and columns 2 to 3, hence size 2 × 2 centred on 2.5,
    // though all 16 tiles are built. Sizes are width first, so 3 rows by 4 columns give {4, 3}.
    const Case cases[] = {
        // Dots leave the first rows and columns empty: centred on the dots.
        {LevelText(4, 4, {10, 11, 15}, {{Coord{2, 2}, Coord{3, 2}}, {Coord{3, 2}, Coord{3, 3}}}), {2, 2}, {2.5f, 2.5f}, 16},
        {LevelText(3, 4, {}, {}), {4, 3}, {1.5f, 1}, 12},
        // An empty text: the default 3 × 3 board, with no dots.
        {"", {3, 3}, {1, 1}, 9},
    };
    auto* field = GameComponent<Kestrova::RopesGameFieldParametersGetter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        host.ClearLog();
        Board()->SetupBoard(c.level, 0.2f, {1, 1, 1, 1});
        field->Calculate();
        EXPECT_EQ(field->GameFieldSize(), c.size);
        EXPECT_EQ(field->GameFieldPosition(), c.centre);
        EXPECT_EQ(static_cast<int>(Board()->Tiles().size()), c.tiles);
        EXPECT_EQ(host.LogContains("Json is null"), c.level.empty());
        host.Step();
    }
}

// The editor is driven by the mouse over the board.
class RopesEditorTest : public RopesSceneFixture {
protected:
    Kestrova::DebugRopes* editor = nullptr;

    // The debug flag is static and outlives the scene. The base fixture's TearDown switches it
    // off, or later tests would have their touches ignored.
    void SetUp() override {
        RopesSceneFixture::SetUp();
        LoadBoard(LevelText(2, 2, {0, 1, 3}, {{A, B}}));
        editor = GameComponent<Kestrova::DebugRopes>();
        Kestrova::DebugRopes::SetDebugEnabled(true);
    }
    // Button 0 picks segment ends and button 1 toggles a dot. Press and release each get a frame
    // of their own, so that both changes are seen.
    void Click(const Coord& cell, int button) {
        engine::Input::InjectMousePosition(ScreenOfCell(cell));
        engine::Input::InjectMouseButton(button, true);
        host.Step();
        engine::Input::InjectMouseButton(button, false);
        host.Step();
    }
};

TEST_F(RopesEditorTest, PicksSegmentsTogglesDotsAndIgnoresPlayTouchesWhileOn) {
    host.ClearLog();
    Click(B, 0);
    EXPECT_TRUE(Board()->TileAt(B)->IsHighlighted());
    EXPECT_EQ(LinePoints(), 0u) << "the play input ignores touches while the editor is on";
    Click(C, 0);
    ASSERT_EQ(Board()->Connections().size(), 2u);
    // The new segment is appended after A–B and keeps the order of the clicks, B first. Completing
    // it clears the pick and the highlight.
    EXPECT_EQ(Board()->Connections()[1].Coord1(), B);
    EXPECT_FALSE(Board()->TileAt(B)->IsHighlighted());
    EXPECT_TRUE(editor->selectedTiles().empty());

    Click(A, 0);
    Click(B, 0);  // B–A exists as A–B
    EXPECT_EQ(host.LogCount("Same connection already exists"), 1u);
    EXPECT_EQ(Board()->Connections().size(), 2u);

    Click(D, 1);
    EXPECT_TRUE(Board()->TileAt(D)->HasPoint());
    // Removing a dot also removes its segments and their lines.
    Click(B, 1);
    EXPECT_FALSE(Board()->TileAt(B)->HasPoint());
    // A–B and B–C both end at B, so losing that dot leaves no segment.
    EXPECT_TRUE(Board()->Connections().empty());
    EXPECT_EQ(Board()->GuideLineCount(), 0u);

    editor->SetEnabled(false);
    EXPECT_FALSE(Kestrova::DebugRopes::IsDebugEnabled());
}

TEST_F(RopesEditorTest, ASavedBoardLoadsBackWithTheSameDotsAndFreeSegments) {
    Board()->AddConnection(B, C);
    // This mark must not survive the save; the last check expects every segment free.
    Board()->FindConnection(A, B)->SetOccupied(true);
    // The data folder may be missing: here it is removed after its first use.
    engine::Application::SetPersistentDataPath(host.dataDir() / "fresh" / "data");
    // CreateJsonFile has to make the folder again itself, or the write would fail.
    std::filesystem::remove_all(engine::Application::PersistentDataPath());
    ASSERT_TRUE(editor->CreateJsonFile());
    std::ifstream in(engine::Application::PersistentDataPath() / "RopesJson.txt");
    std::stringstream text;
    text << in.rdbuf();

    Board()->SetupBoard(text.str(), 0.2f, {1, 1, 1, 1});
    std::vector<int> dots;
    for (auto* tile : Board()->Tiles())
        if (tile->HasPoint()) dots.push_back(tile->ParentCell().Id());
    // Tiles() runs in id order, so the dots come out ascending without sorting.
    EXPECT_EQ(dots, (std::vector<int>{0, 1, 3}));
    ASSERT_EQ(Board()->Connections().size(), 2u);
    EXPECT_TRUE(Board()->Connections()[0].Joins(A, B));
    EXPECT_TRUE(Board()->Connections()[1].Joins(B, C));
    for (const auto& s : Board()->Connections()) EXPECT_FALSE(s.IsOccupied());
}

}  // namespace
