// The untangle rules on real physics steps: which layouts count as crossed and how the strokes
// show it, a held point and its rest, the tutorial's point, the win and the restart, and what a
// malformed level becomes.

#include <algorithm>

#include "../test_kind.h"
#include "untangle_support.h"

namespace {

using namespace untangle_test;
using engine::Vector2;

// ---------------- crossings by the segments' geometry ----------------

struct CrossingCase {
    const char* name;
    // World positions, named by index in lines. A point that no line names still counts: a line
    // running through it is crossed.
    std::vector<Vector2> points;
    std::vector<std::pair<int, int>> lines;  // first point, second point
    std::vector<bool> crossed;               // per line
    friend void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }
};

// Judges bare points and lines without a level or a controller, so a failure here lies in the line
// rules and not in the play around them.
class UntangleCrossingTest : public ::testing::TestWithParam<CrossingCase> {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    void SetUp() override { app::RegisterAll(); }
};

TEST_P(UntangleCrossingTest, ExactlyTheLinesThatMeetAnotherOrRunThroughAPointAreCrossed) {
    const CrossingCase& c = GetParam();
    std::vector<engine::GameObject*> points;
    std::vector<engine::Transform*> all;
    for (Vector2 p : c.points) {
        engine::GameObject* point = engine::Instantiate(engine::Template{kUntanglePoint}, nullptr);
        point->transform()->SetPosition({p.x, p.y, 0});
        // held still, so that close points do not push each other apart
        point->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        points.push_back(point);
        // Points that no line uses go in as well, because the judging has to see them to find a
        // line running through one.
        all.push_back(point->transform());
    }
    UntangleLineBuilder builder{engine::Template{kUntangleConnectionStart}, engine::Template{kUntangleConnectionEnd}};
    std::vector<UntangleConnection> connections;
    // Lines are appended in the order of the case, which lets connections[i] be compared with
    // crossed[i] below.
    for (auto [a, b] : c.lines) builder.Build(points[a]->transform(), points[b]->transform(), connections);
    host.StepSeconds(0.2f);
    ASSERT_EQ(connections.size(), c.crossed.size());
    std::vector<LineCollision*> detectors;
    for (const auto& connection : connections) detectors.push_back(connection.Collision.get());
    // The return value covers the layout as a whole; the answer for a single line is read from its
    // detector further down.
    const bool any = JudgeLines(detectors, all);
    // The whole layout counts as crossed as soon as one line does, so the expected value is
    // whether the list holds a true.
    EXPECT_EQ(any, std::find(c.crossed.begin(), c.crossed.end(), true) != c.crossed.end());
    // the same answer, judged again on a later frame
    host.Step(3);
    EXPECT_EQ(JudgeLines(detectors, all), any);
    for (size_t i = 0; i < connections.size(); ++i) {
        LineCollision* detector = connections[i].Collision.get();
        ASSERT_NE(detector, nullptr);
        EXPECT_EQ(detector->IsColliding(), c.crossed[i]) << "line " << i;
        // Crossing is held by the detector but shown by its parent stroke, so both are checked and
        // have to agree.
        LineRendererController* stroke = detector->GetComponent<LineRendererController>()->parentLineRenderer();
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->GetColor(), c.crossed[i] ? LineRendererController::s_crossedColor
                                                   : LineRendererController::s_uncrossedColor)
            << "stroke " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UntangleCrossingTest,
    ::testing::Values(
        CrossingCase{"crossing", {{0, 0}, {2, 2}, {0, 2}, {2, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"parallel", {{0, 0}, {2, 0}, {0, 1}, {2, 1}}, {{0, 1}, {2, 3}}, {false, false}},
        CrossingCase{"verticalAcrossHorizontal", {{1, -1}, {1, 1}, {0, 0}, {2, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"sharedEndWideAngle", {{0, 0}, {2, 0}, {0, 2}}, {{1, 0}, {2, 0}}, {false, false}},
        // a point is drawn 0.225 in radius: a line within that of a point not its own runs through it
        CrossingCase{"sharedEndSharpAngleUnderAPoint", {{0, 0}, {4, 0}, {4, 0.2f}}, {{1, 0}, {2, 0}}, {true, true}},
        CrossingCase{"sharedEndSharpAngleClearOfThePoints", {{0, 0}, {4, 0}, {4, 0.6f}}, {{1, 0}, {2, 0}}, {false, false}},
        CrossingCase{"sharedEndHalfADegree", {{0, 0}, {4, 0}, {4, 0.035f}}, {{0, 1}, {2, 0}}, {true, true}},
        CrossingCase{"sharedEndOppositeWays", {{0, 0}, {2, 0}, {-2, 0}}, {{0, 1}, {0, 2}}, {false, false}},
        CrossingCase{"sharedEndRunningAlong", {{0, 0}, {2, 0}, {1, 0}}, {{0, 1}, {2, 0}}, {true, true}},
        CrossingCase{"sameTwoPointsTwice", {{0, 0}, {2, 1}}, {{0, 1}, {1, 0}}, {false, false}},
        CrossingCase{"endOnTheOtherLinesMiddle", {{0, 0}, {2, 0}, {1, 1}, {1, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"endsPointOverTheOtherLine", {{0, 0}, {2, 0}, {1, 1}, {1, 0.05f}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"endsPointJustClearOfTheOtherLine", {{0, 0}, {2, 0}, {1, 1}, {1, 0.3f}}, {{0, 1}, {2, 3}}, {false, false}},
        CrossingCase{"throughAnotherLinesPointOffItsCentre", {{0, 0}, {2, 0.12f}, {1, 0}, {1, -1}}, {{0, 1}, {2, 3}},
                     {true, true}},
        CrossingCase{"throughAPointOfNoLine", {{0, 0}, {2, 0}, {1, 0.1f}}, {{0, 1}}, {true}},
        CrossingCase{"pastAPointOfNoLine", {{0, 0}, {2, 0}, {1, 0.4f}}, {{0, 1}}, {false}},
        CrossingCase{"parallelSideBySideOverlapping", {{0, 0}, {2, 0}, {1, 0.1f}, {3, 0.1f}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"endJustPastTheOtherLine", {{0, 0}, {2, 0}, {1, 1}, {1, -0.2f}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"lineThroughASharedPoint", {{0, 0}, {2, 1}, {2, -1}, {-1, 1}, {1, -1}}, {{0, 1}, {0, 2}, {3, 4}},
                     {true, true, true}},
        CrossingCase{"collinearOverlapping", {{0, 0}, {2, 0}, {1, 0}, {3, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"collinearEndToEnd", {{0, 0}, {1, 0}, {1, 0}, {3, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"collinearApart", {{0, 0}, {1, 0}, {1.6f, 0}, {3, 0}}, {{0, 1}, {2, 3}}, {false, false}},
        CrossingCase{"oneLineAcrossTwo", {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {-1, 1}, {3, 1}}, {{0, 1}, {2, 3}, {4, 5}},
                     {true, true, true}},
        CrossingCase{"zeroLengthLineOnAnother", {{0, 0}, {2, 0}, {1, 0}, {1, 0}}, {{0, 1}, {2, 3}}, {true, true}},
        CrossingCase{"zeroLengthLineApart", {{0, 0}, {2, 0}, {1, 1}, {1, 1}}, {{0, 1}, {2, 3}}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------- the kind in play ----------------

TEST_F(UntangleFixture, TheGridIsLaidOutRowByRowAndLinesHangFromTheirFirstPoint) {
    Load(1);
    UntangleItemSpawnerNonRandom* spawner = Controller()->_itemSpawnerNonRandom.get();
    // Three rows of three, stored row by row, so the cell at row r and column c has index r * 3 +
    // c.
    ASSERT_EQ(spawner->GridSquares().size(), 9u);
    EXPECT_GT(CellPosition({0, 0}).y, CellPosition({1, 0}).y) << "row 0 on top";
    EXPECT_LT(CellPosition({0, 0}).x, CellPosition({0, 1}).x) << "column 0 on the left";
    EXPECT_NEAR(CellPosition({1, 1}).x, 0, 1e-4f) << "the grid is centred";
    EXPECT_NEAR(CellPosition({1, 1}).y, 0, 1e-4f) << "at y 0, laid out before the walls";
    UntangleItem* corner = PointAt({2, 2});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Row, 2);
    EXPECT_EQ(corner->Column, 2);
    // Square 1 is row 0, column 1.
    EXPECT_NE(spawner->GridSquares()[1]->transform()->localScale(), corner->transform()->localScale())
        << "cells are scaled to the grid, points keep their own scale";
    ASSERT_EQ(spawner->Connections.size(), 4u);
    // ConnectedObj[0] is the end named first in the level and [1] the end named second; swapping
    // them would hang the line from the wrong point.
    EXPECT_EQ(spawner->Connections[0].ConnectedObj[0].get(), PointAt({0, 0})->transform());
    EXPECT_EQ(spawner->Connections[0].ConnectedObj[1].get(), PointAt({2, 2})->transform());
    // the walls: the field rectangle widened by |picture radius - collider radius| on every side
    auto* walls = static_cast<UntangleWallPlacer*>(Controller()->_wallPlacer.get());
    const float d = std::abs(walls->_dotImageRadiusInUnits - walls->_dotColliderRadiusInUnits);
    const engine::Vector2 size = Controller()->GetGameFieldSize();
    // The difference counts once on the left and once on the right: radii of 0.3 and 0.2 give d =
    // 0.1, and a field 5 wide then has walls 5.2 wide.
    EXPECT_NEAR(walls->WallWidth, size.x + 2 * d, 1e-4f);
    EXPECT_NEAR(walls->WallHeight, size.y + 2 * d, 1e-4f);
    EXPECT_LE(size.x, size.y) << "never wider than high";
    for (UntangleItem* point : Controller()->items()) {
        const engine::Vector3 p = point->transform()->position();
        EXPECT_TRUE(p.x > walls->LeftX && p.x < walls->RightX && p.y > walls->BotY && p.y < walls->TopY)
            << "every point starts inside the walls";
    }
}

TEST_F(UntangleFixture, AHeldPointFollowsAStillFingerAndStopsWhereItIsLetGo) {
    Load(1);
    UntangleItem* point = PointAt({0, 2});
    int dropped = 0, stopped = 0;
    // Both counters are hooked up before the press, so a report that came too early would be
    // counted too.
    point->SubscribeOnDropped([&] { ++dropped; });
    point->SubscribeOnStoppedMoving([&] { ++stopped; });
    // a quick lead to the solved cell, then the finger held still on it
    const engine::Vector3 target = CellPosition({1, 0});
    const engine::Vector2 from = Screen(point->transform()->position());
    const engine::Vector2 to = Screen(target);
    engine::testing::Press(host, from);
    // Four moves of a quarter of the way each, then no further touch events. During the second
    // that follows the point has to close the remaining gap by itself.
    for (int i = 1; i <= 4; ++i) engine::testing::MoveTo(host, from + (to - from) * (0.25f * static_cast<float>(i)));
    host.StepSeconds(1.0f);
    EXPECT_LT((point->transform()->position() - target).Magnitude(), 0.02f) << "the point reaches the still finger";
    // The point already stands on its solved cell here, so being held is what keeps the level
    // open.
    EXPECT_TRUE(shell->completions().empty()) << "nothing is judged while the point is held";
    engine::testing::Release(host);
    EXPECT_EQ(dropped, 1);
    // Taken after the release, so that what is measured is drift after letting go and not the last
    // of the following.
    const engine::Vector3 letGo = point->transform()->position();
    host.StepSeconds(1.0f);
    EXPECT_LT((point->transform()->position() - letGo).Magnitude(), 1e-3f) << "and stays where it is let go";
    EXPECT_EQ(stopped, 1) << "rest is reported once";
    // The win comes without a call from the test: letting go and coming to rest is enough.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(UntangleFixture, PointsPutBackWhileDriftingAreJudgedCrossedOnEveryFrameAndDoNotWin) {
    Load(2);
    UntangleGameController* c = Controller();
    PlaceSolved(ReadSolution(2));
    host.StepSeconds(0.1f);
    ASSERT_TRUE(c->CheckForMatch());
    // Set directly, with no finger involved. The squared speed is 0.36 + 0.16 = 0.52, in the same
    // unit as the rest limit used below.
    for (UntangleItem* point : c->items()) point->body()->SetVelocity({0.6f, 0.4f});
    host.Step(1);
    // Comes one frame after the velocities are set, so the points are put back while they are in
    // motion.
    c->DiscardLevel();
    // every frame until all are at rest: some line crossed, no win
    bool settled = false;
    // The limit of 300 frames turns a point that does not come to rest into a failed check after
    // the loop instead of an endless one.
    for (int frame = 0; frame < 300 && !settled; ++frame) {
        host.Step(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_FALSE(c->CheckForMatch());
        const auto& lines = c->lineColliders();
        // Asked in the same frame as CheckForMatch, so the refusal has to come with a line that is
        // really crossed.
        ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l->IsColliding(); }));
        const auto points = c->items();
        settled = std::all_of(points.begin(), points.end(), [](UntangleItem* p) {
            // Squared speed against a squared limit, which needs no root.
            return p->body()->velocity().SqrMagnitude() <= UntangleItem::c_restSqrSpeed;
        });
        // Asks for the win in each frame, the last one included, when all points are at rest:
        // settled is set before this call and ends the loop after it.
        c->TryCompleteLevel();
    }
    EXPECT_TRUE(settled);
    // A completion can arrive some time after it is asked for, so an empty list is trusted after
    // this extra second.
    host.StepSeconds(1.0f);
    EXPECT_TRUE(shell->completions().empty());
}

TEST_F(UntangleFixture, AfterTheWinDragsAreRefusedStrokesStayUncrossedAndNothingCompletesTwice) {
    Load(1);
    PlaceSolved(ReadSolution(1));
    host.StepSeconds(0.1f);
    UntangleGameController* c = Controller();
    c->TryCompleteLevel();
    // The second request comes before a frame has run, so the first must already block it; the log
    // count of 1 below shows that it did.
    c->TryCompleteLevel();
    host.StepSeconds(1.5f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
    // a point dragged back across: refused, no second completion, every stroke keeps its colour
    UntangleItem* point = PointAt({0, 2});
    // The drag starts from where the point stands now, which after solving is no longer the cell
    // that PointAt was given.
    engine::testing::Drag(host, Screen(point->transform()->position()), Screen(CellPosition({0, 2})), 12);
    EXPECT_TRUE(host.LogContains("Disabled"));
    // Written straight to the transform, since drags are refused after the win. It brings the
    // crossing back without going through touch.
    point->transform()->SetPosition(CellPosition({0, 2}));
    host.StepSeconds(0.5f);
    // The lines are still judged after the win; it is the colours and the completion that no
    // longer follow.
    EXPECT_FALSE(c->CheckForMatch()) << "the bow tie is back";
    for (auto* stroke : engine::GameObject::Find("UntangleGame")->GetComponentsInChildren<LineRendererController>(true))
        EXPECT_EQ(stroke->GetColor(), LineRendererController::s_uncrossedColor);
    c->TryCompleteLevel();
    host.StepSeconds(1.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(UntangleFixture, TheRestartPutsEveryPointBackAndTheLinesShowCrossedAgain) {
    Load(2);
    UntangleGameController* c = Controller();
    std::vector<engine::Vector3> start;
    // Recorded before the solved layout is placed. The comparison below goes by index, so items()
    // has to keep its order across the restart.
    for (UntangleItem* point : c->items()) start.push_back(point->transform()->position());
    PlaceSolved(ReadSolution(2));
    host.StepSeconds(0.1f);
    // Shows that the layout was solved just before, so the crossing found at the end is the work
    // of the restart.
    ASSERT_TRUE(c->CheckForMatch());
    c->DiscardLevel();
    host.StepSeconds(0.1f);
    const auto items = c->items();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_NEAR(items[i]->transform()->position().x, start[i].x, 1e-3f);
        EXPECT_NEAR(items[i]->transform()->position().y, start[i].y, 1e-3f);
    }
    EXPECT_FALSE(c->CheckForMatch());
}

TEST_F(UntangleFixture, TheArrowShowsTheFirstOfTheNearestPointsOnEarlyLevelsOnly) {
    Load(1);
    UntangleGameController* c = Controller();
    bool answered = false, ran = false;
    // The callback is not answered while the arrow is up; it gets true once a touch has ended it.
    c->StartTutorialIfExist([&](bool r) {
        answered = true;
        ran = r;
    });
    ASSERT_TRUE(c->tutorial());
    // the four corners are equally near the origin: the first in grid order carries the arrow
    const engine::Vector3 first = PointAt({0, 0})->transform()->position();
    ASSERT_EQ(c->tutorial()->waypoints().size(), 2u);
    EXPECT_EQ(c->tutorial()->waypoints()[0], first);
    // The second waypoint lies one unit left and one down from the point: for a point at (-1, 1)
    // it is (-2, 0).
    EXPECT_EQ(c->tutorial()->waypoints()[1], (first + engine::Vector3{-1, -1, 0}));
    // The middle cell holds no point, so the touch need not hit the point the arrow shows.
    engine::testing::Tap(host, Screen(CellPosition({1, 1})));
    host.Step(2);
    EXPECT_TRUE(answered && ran) << "the first touch ends the arrow";

    // Set before the level is loaded again, so that the new controller starts with it.
    GameScripts::LevelTracker::SetLevelsCycle(1);
    Load(1);
    // ran is still true from the first half, so the false expected below can come from nowhere but
    // this callback.
    Controller()->StartTutorialIfExist([&](bool r) { ran = r; });
    EXPECT_FALSE(Controller()->tutorial());
    EXPECT_FALSE(ran) << "from LevelsCycle on there is no arrow";
}

// ---------------- malformed levels ----------------

struct BadLevelCase {
    const char* name;
    // Not owned: the text has to outlive the case. For hugeGrid it points into kHugeGrid, which
    // lives until the program ends.
    const char* json;
    // Tells the two outcomes apart: true keeps the points and skips the lines that cannot be
    // built, false rejects the level and leaves the field empty.
    bool decodes;
    size_t points;
    size_t lines;
    // A part of the expected log text, not a whole line.
    const char* logLine;
    friend void PrintTo(const BadLevelCase& c, std::ostream* os) { *os << c.name; }
};

// A 1000 by 1000 grid (2 MB): building its cells took minutes.
const std::string kHugeGrid = [] {
    // One row is 2 + 999 * 2 + 1 = 2001 characters, and a thousand of them make the 2 MB. Cells
    // (0, 0) and (1, 0) both hold a 1, so the single line in the text is valid and size alone is
    // the reason to reject it.
    std::string row = "[1";
    for (int c = 1; c < 1000; ++c) row += ",0";
    row += "]";
    std::string text = R"({"pointMatrix": [)";
    for (int r = 0; r < 1000; ++r) text += (r ? "," : "") + row;
    return text + R"(], "connectionMatrix": [[[0,0],[1,0]]]})";
}();

class UntangleBadLevelTest : public UntangleFixture, public ::testing::WithParamInterface<BadLevelCase> {};

TEST_P(UntangleBadLevelTest, IsRejectedOrSkippedWithALogLineAndTheGameStillLoads) {
    const BadLevelCase& c = GetParam();
    std::string error;
    // The decoder is asked directly first; after that the same text goes through the game, where
    // the effect on points, lines and log is checked.
    EXPECT_EQ(DecodeUntangleLevel(c.json, &error).has_value(), c.decodes) << error;
    quendle_test::TestKindAssets assets;
    // Written in the place of level 1 before Load, which reads it from there.
    assets.WriteFile("Levels/Untangle/1/levelJSON.json", c.json);
    Load(1, false);
    UntangleGameController* c2 = Controller();
    // The shell hears once that loading is over, for a rejected level too; without that it would
    // be left waiting.
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_EQ(c2->items().size(), c.points);
    EXPECT_EQ(c2->lineColliders().size(), c.lines);
    EXPECT_TRUE(host.LogContains(c.logLine)) << c.logLine;
    // Starts as true, so a false for a level without points proves that the callback was called.
    bool ran = true;
    c2->StartTutorialIfExist([&](bool r) { ran = r; });
    EXPECT_EQ(ran, c.points > 0) << "a level without points has no arrow, and says so";
}

// In lineWithOneEnd the first line is skipped and the second still built, so 2 points and 1 line
// remain: one bad line does not cost the others. In noPoints the 2 in the matrix does not make a
// point, so both ends of the line find nothing. hugeGrid has 1000 cells on a side, above the limit
// of 32.
INSTANTIATE_TEST_SUITE_P(
    Levels, UntangleBadLevelTest,
    ::testing::Values(
        BadLevelCase{"noConnectionList", R"({"pointMatrix": [[1,0],[0,1]]})", true, 2, 0, "has no connectionMatrix"},
        BadLevelCase{"lineWithOneEnd", R"({"pointMatrix": [[1,1]], "connectionMatrix": [[[0,0]], [[0,0],[0,1]]]})",
                     true, 2, 1, "NullConnection"},
        BadLevelCase{"endWithOneNumber", R"({"pointMatrix": [[1,1]], "connectionMatrix": [[[0],[0,1]]]})", true, 2, 0,
                     "NullConnection"},
        BadLevelCase{"endOnAnEmptyCell", R"({"pointMatrix": [[1,0,1]], "connectionMatrix": [[[0,0],[0,1]], [[0,0],[0,2]]]})",
                     true, 2, 1, "NullConnection"},
        BadLevelCase{"endOutsideTheGrid", R"({"pointMatrix": [[1,1]], "connectionMatrix": [[[0,0],[7,-3]]]})", true, 2, 0,
                     "NullConnection"},
        BadLevelCase{"noPoints", R"({"pointMatrix": [[0,2],[0,0]], "connectionMatrix": [[[0,0],[1,1]]]})", true, 0, 0,
                     "NullConnection"},
        BadLevelCase{"noPointMatrix", R"({"connectionMatrix": []})", false, 0, 0, "key \"pointMatrix\" is missing"},
        BadLevelCase{"raggedPointMatrix", R"({"pointMatrix": [[1,1],[1]], "connectionMatrix": []})", false, 0, 0,
                     "has rows of different lengths"},
        BadLevelCase{"connectionsNotPairs", R"({"pointMatrix": [[1,1]], "connectionMatrix": [[0,0,0,1]]})", false, 0, 0,
                     "is not a list of lines"},
        BadLevelCase{"notJson", "{pointMatrix", false, 0, 0, "Untangle/1/levelJSON"},
        BadLevelCase{"hugeGrid", kHugeGrid.c_str(), false, 0, 0, "key \"pointMatrix\" is larger than 32 cells on a side"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UntangleFixture, AMissingLevelLoadsAsAnEmptyFieldThatReachesTheShell) {
    Load(99, false);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("Loading from: Levels/Untangle/99/levelJSON"));
    EXPECT_TRUE(host.LogContains("No level text at Levels/Untangle/99/levelJSON"));
    // No points, yet the controller exists and the load was reported, so a missing file does not
    // stop the game.
    EXPECT_TRUE(Controller()->items().empty());
}

}  // namespace

namespace {

using namespace untangle_test;

TEST_F(UntangleFixture, ASolvedLayoutIsNotWonWhileAPointIsHeldAndIsWonWhenItIsLetGo) {
    Load(1);
    PlaceSolved(ReadSolution(1));
    host.StepSeconds(0.1f);
    UntangleItem* held = PointAt({2, 2});
    const engine::Vector2 at = Screen(held->transform()->position());
    engine::testing::Press(host, at);
    // Small moves make the press a drag, so that the point counts as picked, while 20 pixels are
    // too few to spoil the solved layout; the win after the release depends on that.
    engine::testing::MoveTo(host, at + engine::Vector2{15, 0});
    engine::testing::MoveTo(host, at + engine::Vector2{20, 0});
    ASSERT_TRUE(held->isPicked());
    // another point coming to rest asks for the win: not while this one is held
    Controller()->TryCompleteLevel();
    // Long enough for a completion to come through, had the request been accepted.
    host.StepSeconds(1.0f);
    EXPECT_TRUE(shell->completions().empty());
    EXPECT_TRUE(held->isPicked());
    engine::testing::Release(host);
    host.StepSeconds(1.5f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // The flag is asked of the class, not of one point, so it covers all items.
    EXPECT_FALSE(GameScripts::Abstractions::AbstractItem::SomeItemIsAlreadyPicked()) << "nothing stays held";
    EXPECT_TRUE(held->IsDisabled());
}

}  // namespace

namespace {

using namespace untangle_test;

class UntangleDefaultWindowTest : public UntangleFixture {
protected:
    // Half the width and height that the screenshot test expects, in the same 9 to 16 shape.
    UntangleDefaultWindowTest() : UntangleFixture(540, 960) {}
};

// Level 7 laid out as solved, then the point that starts bottom left dragged by touch to the
// lower right, where its line meets another only at their shared point, at a sharp angle.
TEST_F(UntangleDefaultWindowTest, Level7IsWonWithTwoLinesMeetingOnlyAtTheirSharedPointAtASharpAngle) {
    Load(7);
    UntangleGameController* c = Controller();
    PlaceSolved(ReadSolution(7));
    host.StepSeconds(0.2f);
    // Placing the points asks for no win, so the completion checked at the end has to come from
    // the drag.
    ASSERT_TRUE(shell->completions().empty());
    UntangleItem* point = PointAt({1, 0});
    const engine::Vector2 from = Screen(point->transform()->position());
    // A position in screen pixels, which holds for the 540 by 960 window alone; in another size it
    // would be a different place on the field.
    const engine::Vector2 to{456, 306};
    engine::testing::Press(host, from);
    for (int i = 1; i <= 30; ++i) engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(i) / 30.0f));
    // The finger rests for a second so that the point can catch up with it before the release
    // fixes where it stays.
    host.StepSeconds(1.0f);
    engine::testing::Release(host);
    host.StepSeconds(1.5f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // Looks at the single lines as well, the two that meet at the sharp angle among them.
    for (const auto& line : c->lineColliders()) EXPECT_FALSE(line->IsColliding());
}

}  // namespace
