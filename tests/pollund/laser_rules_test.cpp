// The laser board's rules: the level record, board building, the beam tracer (directions,
// bounces by colour, the segment and length budgets, a degenerate reflection), relaunches and the
// colour fallback.

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "laser_support.h"

namespace {

using namespace laser_test;
using Kestrova::ColorName;
using Kestrova::LaserBeam;
using Kestrova::LaserBoardState;

// A cols × rows board of Default tiles with the given entry arrays.
std::string Level(int cols, int rows, const std::string& obstacles, const std::string& lasers,
                  const std::string& targets) {
    std::string tiles;
    for (int id = 0; id < cols * rows; ++id)
        tiles += (id ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"tileType":1})";
    return R"({"boardCols":)" + std::to_string(cols) + R"(,"boardRows":)" + std::to_string(rows) +
           R"(,"tilesData":[)" + tiles + R"(],"obstacles":[)" + obstacles + R"(],"lasers":[)" + lasers +
           R"(],"targets":[)" + targets + "]}";
}

LaserBeam* Beam(size_t i = 0) { return Board()->Lasers().at(i).get(); }
const std::vector<engine::Vector3>& Line() { return Beam()->_lineRenderer->positions(); }

void ExpectNear(engine::Vector3 a, engine::Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// 3 × 3: a red source below (row 0, col 1) beaming up-right, a mirror at (row 0, col 2) and a
// target on the left of (row 2, col 0), reached after one bounce.
std::string OneBounce(int mirrorColour, int targetColour) {
    return Level(3, 3, R"({"id":6,"colorName":)" + std::to_string(mirrorColour) + "}",
                 R"({"id":3,"colorName":0,"cellSide":3,"direction":1})",
                 R"({"id":2,"colorName":)" + std::to_string(targetColour) + R"(,"cellSide":0})");
}

TEST(LaserBoardStateTest, DecodesEncodesAndRefusesAMissingKey) {
    engine::testing::TestHost host;
    const std::string text = OneBounce(0, 1);
    LaserBoardState state(text);
    EXPECT_EQ(state.EncodeData(), text);
    ASSERT_EQ(state.LasersCfg().size(), 1u);
    EXPECT_EQ(state.LasersCfg()[0].cellSide, Kestrova::Core::CellSide::Bottom);
    EXPECT_EQ(state.LasersCfg()[0].direction, Kestrova::LaserDirection::TopLeft);

    std::string noTargets = text.substr(0, text.find(R"(,"targets")")) + "}";
    LaserBoardState broken("");
    EXPECT_FALSE(broken.DecodeData(noTargets));
    EXPECT_TRUE(host.LogContains("targets"));
}

TEST_F(LaserSceneFixture, BuildsFirstEntriesOnlyAndFallsBackWithoutText) {
    LoadLevel(0);
    // Two tile entries for cell 0: the first (None) counts; an obstacle names no cell.
    Build(R"({"boardCols":2,"boardRows":1,"tilesData":[{"id":0,"tileType":0},{"id":0,"tileType":1},)"
          R"({"id":1,"tileType":1}],"obstacles":[{"id":9,"colorName":0}],"lasers":[],"targets":[]})");
    ASSERT_EQ(Board()->Tiles().size(), 2u);
    EXPECT_EQ(Board()->TileAt({0, 0})->CurrentTileType(), Kestrova::TileType::None);
    EXPECT_TRUE(Board()->Obstacles().empty());

    // The live board writes back the level it was built from.
    const std::string text = OneBounce(0, 1);
    Build(text);
    LaserBoardState live(Board()->BoardData().BoardSize(), Board()->Tiles(), Board()->Obstacles(), Board()->Lasers(),
                         Board()->Targets());
    EXPECT_EQ(live.EncodeData(), text);

    Build("");
    EXPECT_TRUE(host.LogContains("json is null"));
    EXPECT_EQ(Board()->Tiles().size(), 25u);
}

TEST_F(LaserSceneFixture, ABeamStartsOnItsSideAndRunsFiftyUnitsAlongItsDirection) {
    LoadLevel(0);
    const float h = std::sqrt(0.5f) * 50;
    struct Case {
        int side;
        int direction;
        engine::Vector2 start;
        engine::Vector2 step;
    };
    // Cell (row 0, col 2) of a 5 × 1 board; TopRight runs up and to the left.
    const Case cases[] = {
        {3, 0, {2, -0.5f}, {-h, h}},
        {3, 1, {2, -0.5f}, {h, h}},
        {1, 2, {2, 0.5f}, {h, -h}},
        {1, 3, {2, 0.5f}, {-h, -h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Build(Level(5, 1, "", R"({"id":2,"colorName":0,"cellSide":)" + std::to_string(c.side) +
                                  R"(,"direction":)" + std::to_string(c.direction) + "}",
                    ""));
        ASSERT_EQ(Line().size(), 2u);
        ExpectNear(Line()[0], c.start);
        ExpectNear(Line()[1], c.start + c.step);
    }
}

TEST_F(LaserSceneFixture, BeamsBounceOffTheirColourAndStopElsewhere) {
    LoadLevel(0);
    struct Case {
        const char* name;
        int mirror;
        int target;
        size_t points;
        size_t dots;
        bool hit;
    };
    const Case cases[] = {
        {"own mirror, own target", 0, 0, 3, 1, true},
        {"other mirror", 1, 0, 2, 0, false},
        {"own mirror, other target", 0, 1, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(OneBounce(c.mirror, c.target));
        ASSERT_EQ(Line().size(), c.points);
        ExpectNear(Line()[1], {1.5f, 0});  // the mirror's left face
        EXPECT_EQ(Beam()->LightDots().size(), c.dots);
        EXPECT_EQ(Board()->Targets()[0]->IsHitted(), c.hit);
    }
    // A carried mirror lets the beam pass its cell.
    Build(OneBounce(1, 0));
    Board()->Obstacles()[0]->SetSelected(true);
    Relaunch();
    EXPECT_EQ(Line().size(), 2u);
    EXPECT_GT(Line()[1].x, 10);
}

// Red mirrors down both outer columns of a 3 × 12 board keep the beam zigzagging upwards.
std::string Zigzag() {
    std::string mirrors;
    for (int row = 0; row < 12; ++row) {
        const int col = row % 2 ? 0 : 2;
        mirrors += (row ? "," : "") + std::string(R"({"id":)") + std::to_string(col * 12 + row) + R"(,"colorName":0})";
    }
    return Level(3, 12, mirrors, R"({"id":12,"colorName":0,"cellSide":3,"direction":1})", "");
}

TEST_F(LaserSceneFixture, SegmentsAndLengthBudgetEndTheTrace) {
    LoadLevel(0);
    struct Case {
        float length;
        size_t points;
    };
    // Bounces are 0.71 then 1.41 apart: a length of 3 is spent after the third.
    const Case cases[] = {{50, 11}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Build(Zigzag());
        Beam()->_laserLenght = c.length;
        Relaunch();
        ASSERT_EQ(Line().size(), c.points);
        EXPECT_EQ(Beam()->LightDots().size(), c.points - 1);
        ExpectNear(Line()[3], {1.5f, 2});
    }
}

// A red element that sends every beam nowhere.
class DeadEndReflector : public engine::Component, public Kestrova::IReflectable, public Kestrova::IColoredGameElement {
public:
    Kestrova::Ray2D ReflectedRay(const Kestrova::Ray2D&, const engine::RaycastHit2D& hit) const override {
        return {hit.point, {}};
    }
    engine::Vector2 ReflectedVector2(engine::Vector2, engine::Vector2) const override { return {}; }
    bool EqualColor(ColorName name) const override { return name == ColorName::Red; }
};

TEST_F(LaserSceneFixture, AZeroDirectionEndsTheTrace) {
    LoadLevel(0);
    Build(OneBounce(1, 0));
    Board()->Obstacles()[0]->SetSelected(true);
    engine::GameObject* dead = engine::GameObject::Create("DeadEnd");
    dead->transform()->SetPosition({2, 0, 0});
    dead->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    dead->AddComponent<DeadEndReflector>();
    Relaunch();
    ASSERT_EQ(Line().size(), 2u);
    ExpectNear(Line()[1], {1.5f, 0});
}

TEST_F(LaserSceneFixture, ALaunchAskedForWhilePendingRunsOnceMore) {
    LoadLevel(0);
    Build(OneBounce(0, 0));
    std::vector<bool> heard;
    auto listen = [&heard] { heard.push_back(Board()->AllTargetsHit()); };
    // The first launch's callback repaints the mirror blue; only a new trace can see that.
    Board()->StartRoutine(Board()->TryLaunchLasers([&heard] {
        heard.push_back(Board()->AllTargetsHit());
        Board()->Obstacles()[0]->Setup(ColorName::Blue, Board()->Obstacles()[0]->ParentCell());
    }));
    EXPECT_TRUE(Beam()->LaunchInProgress());
    EXPECT_FALSE(static_cast<bool>(Board()->TryLaunchLasers(listen)));
    host.Step(6);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Board()->LaunchRunning());
    // With nothing pending a launch runs alone.
    Board()->StartRoutine(Board()->TryLaunchLasers(listen));
    host.Step(6);
    EXPECT_EQ(heard.size(), 3u);
}

TEST(LaserLevelsConfigTest, AMissingColourIsDrawnInTheFallbackAndLogged) {
    engine::testing::TestHost host;
    Kestrova::LaserLevelsConfig config;
    config._laserColorDict = {{ColorName::Red, engine::Color::Red()}};
    EXPECT_EQ(config.GetColor(ColorName::Red), engine::Color::Red());
    EXPECT_EQ(config.GetColor(ColorName::Green), Kestrova::LaserLevelsConfig::kFallbackColor);
    EXPECT_TRUE(host.LogContains("LaserLevelsConfig : No colour for colour name 2"));
}

}  // namespace
