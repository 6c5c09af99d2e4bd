// The older untangle builders, which the game does not call: the loader of counts, the fixed
// strip of triangles, random lines that never join a point to itself or twice, the spot finder
// and the hand-wired rig.

#include <set>

#include "../test_kind.h"
#include "quendle/games/untangle/untangle_random.h"
#include "untangle_support.h"

namespace {

using namespace untangle_test;
using Line = std::pair<int, int>;

class UntangleOlderBuilderTest : public UntangleFixture {
protected:
    // Needs a loaded level, since the camera calculator is borrowed from the running controller.
    // With points left at 0 the list stays empty, for tests in which the spawner makes its own
    // points.
    UntangleItemSpawner* Spawner(int points = 0) {
        auto* spawner = engine::GameObject::Create("OlderSpawner")->AddComponent<UntangleItemSpawner>();
        spawner->_cameraCalculator = Controller()->cameraCalculator();
        spawner->_point = engine::Template{kUntanglePoint};
        spawner->_conPoint = engine::Template{kUntangleConnectionStart};
        spawner->_conEnd = engine::Template{kUntangleConnectionEnd};
        // The distance that scattered points are later checked to keep from one another.
        spawner->_checkRadius = 0.6f;
        for (int i = 0; i < points; ++i)
            spawner->Points.emplace_back(engine::Instantiate(engine::Template{kUntanglePoint}, spawner->transform()));
        return spawner;
    }
    // Lines as pairs of point indices, each pair in the order built.
    static std::vector<Line> Lines(const UntangleItemSpawner* spawner) {
        std::vector<Line> out;
        auto index = [&](const engine::Transform* t) {
            for (size_t i = 0; i < spawner->Points.size(); ++i)
                if (spawner->Points[i]->transform() == t) return static_cast<int>(i);
            // A transform that is not among the points shows up as -1 in the compared pairs
            // instead of being dropped.
            return -1;
        };
        for (const auto& c : spawner->Connections) out.push_back({index(c.ConnectedObj[0].get()), index(c.ConnectedObj[1].get())});
        return out;
    }
    static void ExpectSimple(const std::vector<Line>& lines) {
        std::set<Line> seen;
        for (auto [a, b] : lines) {
            EXPECT_NE(a, b) << "a point joined to itself";
            // The smaller index goes first in the key, so 1-0 and 0-1 count as the same line;
            // insert reports false when the key is already there.
            EXPECT_TRUE(seen.insert({std::min(a, b), std::max(a, b)}).second) << "two lines " << a << "-" << b;
        }
    }
};

struct PatternCase {
    int points;
    std::vector<Line> lines;
};

TEST_F(UntangleOlderBuilderTest, TheFixedPatternIsAStripOfTrianglesBetweenGroupsOfThree) {
    Load(1);
    // Order and direction both matter in the comparison: two points give 1-0, not 0-1. From six
    // points to seven, the first seven lines stay the same; point 6 is then joined to 0 and 1 of
    // the first group, which makes 11 lines instead of 9.
    const PatternCase cases[] = {
        {0, {}},
        {1, {}},
        {2, {{1, 0}}},
        {4, {{0, 3}, {0, 1}, {1, 3}, {1, 2}}},
        {6, {{3, 0}, {3, 4}, {4, 0}, {4, 1}, {4, 5}, {5, 1}, {5, 2}, {0, 1}, {1, 2}}},
        {7, {{3, 0}, {3, 4}, {4, 0}, {4, 1}, {4, 5}, {5, 1}, {5, 2}, {0, 6}, {0, 1}, {1, 6}, {1, 2}}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.points);
        // A fresh spawner for each case, so that no lines are carried over from the case before.
        UntangleItemSpawner* spawner = Spawner(c.points);
        spawner->SetCons();
        EXPECT_EQ(Lines(spawner), c.lines);
        ExpectSimple(Lines(spawner));
    }
}

TEST_F(UntangleOlderBuilderTest, RandomLinesRingThePointsAndNeverJoinAPointToItselfOrTwice) {
    Load(1);
    struct Case {
        int points, amount;
        size_t lines;
    };
    // The number asked for is capped by the pairs there are, n * (n - 1) / 2: four points have 6
    // pairs, so asking for 100 gives 6, and two points have a single pair, so asking for 6 gives
    // 1.
    const Case cases[] = {{0, 3, 0}, {1, 5, 0}, {2, 6, 1}, {4, 4, 4}, {4, 6, 6}, {4, 100, 6}, {6, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.amount) + " lines asked");
        UntangleItemSpawner* spawner = Spawner(c.points);
        spawner->SetRandomConnections(c.amount);
        const auto lines = Lines(spawner);
        EXPECT_EQ(lines.size(), c.lines);
        ExpectSimple(lines);
        // From three points on, the list opens with the neighbours in order: four points start
        // with 0-1, 1-2, 2-3. The line that closes the ring is not checked by position.
        for (int i = 0; i + 1 < c.points && c.points >= 3; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], (Line{i, i + 1}));
    }
}

TEST_F(UntangleOlderBuilderTest, ScatteredPointsLandOnFreeSpotsOnScreenAndStayWhenNoneIsFree) {
    Load(1);
    UntangleItemSpawner* spawner = Spawner();
    spawner->Initialize(6, 0);
    ASSERT_EQ(spawner->Points.size(), 6u);
    // Six points get the same nine lines as in the pattern test, although 0 is passed as the
    // second argument.
    EXPECT_EQ(spawner->Connections.size(), 9u) << "joined by the fixed pattern";
    const auto* calculator = Controller()->cameraCalculator();
    for (size_t i = 0; i < spawner->Points.size(); ++i) {
        const engine::Vector3 p = spawner->Points[i]->transform()->position();
        EXPECT_LE(std::abs(p.x), calculator->ScreenWidthHalved);
        EXPECT_GT(p.y, 0.1f);
        EXPECT_LT(p.y, calculator->TopPanelYCorner);
        // Comparing with earlier points alone covers each pair once and leaves out a point's
        // distance to itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE((p - spawner->Points[j]->transform()->position()).Magnitude(), 0.6f) << i << " near " << j;
    }
    // a check radius wider than the screen: no spot is free, the point stays where it is
    engine::GameObject* point = engine::Instantiate(engine::Template{kUntanglePoint}, nullptr);
    point->transform()->SetPosition({0.25f, -9, 0});
    UntangleItemPlacer crowded(Controller()->cameraCalculator(), {}, 100, 0);
    EXPECT_FALSE(crowded.PlacePoint(point));
    // Exact equality, because a failed placement must not write the position at all.
    EXPECT_EQ(point->transform()->position(), (engine::Vector3{0.25f, -9, 0}));
}

TEST_F(UntangleOlderBuilderTest, TheLoaderTakesTheLevelNumberInRandomModeAndTheCountsFromItsFileOtherwise) {
    quendle_test::TestKindAssets assets;
    // The loader reads its file while it is constructed, so the file and the tracker's pack and
    // level have to be set before that.
    assets.WriteFile("Pack2/Level7.json", R"({"levelType": "Untangle", "amountOfPlaces": 5, "amountOfConnections": 8})");
    GameScripts::LevelTracker::SetPackToLoad(2);
    GameScripts::LevelTracker::SetLevelToLoad(7);
    UntangleRandomLevelLoader fromFile;
    EXPECT_EQ(fromFile.AdditionalPoints, 5);
    EXPECT_EQ(fromFile.AdditionalConnections, 8);
    GameScripts::LevelTracker::SetLevelToLoad(8);
    // A level without a file is no error for the caller: the counts stay 0 and the log names the
    // path.
    UntangleRandomLevelLoader missing;
    EXPECT_EQ(missing.AdditionalPoints, 0);
    EXPECT_TRUE(host.LogContains("No level text at Pack2/Level8"));
    GameScripts::LevelTracker::SetIsRandom(true);
    GameScripts::LevelTracker::SetDifficulty(4);
    UntangleRandomLevelLoader random;
    // Both counts follow the 4 set as difficulty, although the last level set was 8.
    EXPECT_EQ(random.AdditionalPoints, 4);
    EXPECT_EQ(random.AdditionalConnections, 4);
}

TEST_F(UntangleOlderBuilderTest, TheRigWiresAStrokeAndADetectorByHand) {
    Load(1);
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    b->transform()->SetPosition({2, 1, 0});
    engine::GameObject* stroke = engine::Instantiate(engine::Template{kUntangleConnectionStart}, nullptr);
    auto* rig = engine::GameObject::Create("Rig")->AddComponent<GameScripts::Untangle::Test>();
    rig->_nodes = {a->transform(), b->transform()};
    rig->_lcParent = stroke->GetComponent<LineRendererController>();
    rig->_childNodes = {b->transform(), a->transform()};
    rig->_lcChild = stroke->transform()->GetChild(0)->gameObject()->GetComponent<LineRendererController>();
    // The rig does its wiring while frames run, so the strokes are looked at after these steps.
    host.Step(3);
    ASSERT_TRUE(rig->_lcParent->isSet() && rig->_lcChild->isSet());
    // The parent runs from A to B and the child from B to A, so the parent's last position and the
    // child's first are both B's.
    EXPECT_EQ(rig->_lcParent->GetLinePositions().back(), (engine::Vector3{2, 1, 0}));
    EXPECT_EQ(rig->_lcChild->GetLinePositions().front(), (engine::Vector3{2, 1, 0}));
    EXPECT_FALSE(rig->_lcChild->lineRenderer()->enabled()) << "the detector is not drawn";
}

}  // namespace
