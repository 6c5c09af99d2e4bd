// Layout of a game scene: the calculator's metrics from the panel set at phone, tablet and notch
// sizes, the test kind's field and panel after the shell's camera copy, item and cell scaling,
// walls and cell grids.

#include <gtest/gtest.h>

#include "contract/testing/shell_stand_in.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/wall_placer.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;
using GameScripts::CameraCalculator;
using GameScripts::ItemScaler;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;

// A safe area left at zero width means the whole screen; SafeOf turns that into a real rectangle.
struct Device {
    const char* name;
    int width, height;
    engine::Rect safeArea;
};
// The three cover both sides of the canvas rule: the phone has exactly the reference aspect of
// 0.5625, the tablet is wider at 0.75 and the notch screen narrower at about 0.46. The notch
// screen's safe area ends at 102 + 2202 = 2304, which leaves 132 pixels above it.
const Device kDevices[] = {
    {"phone", 1080, 1920, {}},
    {"tablet", 1536, 2048, {}},
    {"notch", 1125, 2436, {0, 102, 1125, 2202}},
};

engine::Rect SafeOf(const Device& d) {
    return d.safeArea.width > 0 ? d.safeArea : engine::Rect{0, 0, static_cast<float>(d.width), static_cast<float>(d.height)};
}

// Pixels per canvas unit of a 1080 x 1920 canvas that follows the narrower side.
float CanvasScale(const Device& d) {
    // A wider screen is scaled by its height and any other by its width: the tablet gets 2048 /
    // 1920, about 1.067, the notch screen 1125 / 1080, about 1.042, and the phone 1. Load picks
    // the canvas match by the same comparison, and the two must stay alike or the expected edges
    // drift from the real ones.
    const float aspect = static_cast<float>(d.width) / static_cast<float>(d.height);
    return aspect > 1080.0f / 1920.0f ? d.height / 1920.0f : d.width / 1080.0f;
}

// Converts two opposite corners of the sprite's bounds, which is enough while the camera is not
// rotated. The object must have a sprite renderer, because its result is used without a check.
engine::Rect ScreenRectOf(const engine::GameObject* go, engine::Camera* camera) {
    engine::Bounds b = go->GetComponent<engine::SpriteRenderer>()->bounds();
    engine::Vector3 lo = camera->WorldToScreenPoint(b.min), hi = camera->WorldToScreenPoint(b.max);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class LayoutFixture : public ::testing::TestWithParam<Device> {
protected:
    // The host comes first, since it carries the device's screen and safe area and the later lines
    // rely on a running engine.
    void SetUp() override {
        const Device& d = GetParam();
        host = std::make_unique<engine::testing::TestHost>(
            engine::testing::TestHostOptions{.screen_width = d.width, .screen_height = d.height, .safe_area = d.safeArea});
        assets = std::make_unique<TestKindAssets>();
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        LevelRotationManager::SetAssetForTests(TestRotation());
        GameScripts::Abstractions::AbstractGameController::ClearStoredSceneParameters();
        RegisterTestKind();
    }
    // Released in the reverse order of creation, so the shell and the assets go while the host is
    // still there.
    void TearDown() override {
        shell.reset();
        assets.reset();
        host.reset();
    }
    // Writes the level before the loader runs and gives null when the scene does not arrive within
    // the wait. The new shell is built before the assignment frees the old one, so a test that
    // loads several levels has to drop its shell itself between them.
    TestKindController* Load(const std::string& level) {
        assets->WriteLevel(1, level);
        const Device& d = GetParam();
        Kestrova::testing::ShellStandInOptions options;
        // 1 makes the canvas follow the height and 0 the width.
        options.matchWidthOrHeight = static_cast<float>(d.width) / d.height > 1080.0f / 1920.0f ? 1.0f : 0.0f;
        shell = std::make_unique<Kestrova::testing::ShellStandIn>(options);
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Weights;
        if (!shell->LoadAndWait(*host, loader, 0, 60)) return nullptr;
        return engine::GameObject::Find("TestKindGame")->GetComponent<TestKindController>();
    }
    std::unique_ptr<engine::testing::TestHost> host;
    std::unique_ptr<TestKindAssets> assets;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
};

TEST_P(LayoutFixture, TheFreeAreaLiesBetweenTheShellsOffsetsInsideTheSafeArea) {
    const Device& d = GetParam();
    TestKindController* c = Load(R"({"amountOfPlaces": 3, "slots": 2, "turns": 5})");
    ASSERT_NE(c, nullptr);
    CameraCalculator* calc = c->cameraCalculator();
    engine::Camera* camera = calc->Camera();
    const engine::Rect safe = SafeOf(d);
    const float k = CanvasScale(d);
    // The turns kind gets the top offset plus the turns offset.
    const float top = safe.yMax() - (200 + 60) * k;
    // On the phone k is 1, so the free area runs from 300 up to 1920 - 260 = 1660 pixels. On the
    // notch screen both offsets count from the safe area: from 102 + 312.5 up to 2304 - 270.8.
    const float bottom = safe.y + 300 * k;
    // World edges are taken back through the camera and compared in pixels, with one pixel allowed
    // for rounding.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, calc->TopPanelYCorner, 0}).y, top, 1.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, calc->BotPanelYCorner, 0}).y, bottom, 1.0f);
    EXPECT_NEAR(calc->GameAreaHeight, calc->TopPanelYCorner - calc->BotPanelYCorner, 1e-4f);
    EXPECT_NEAR(calc->yPosCenter, (calc->TopPanelYCorner + calc->BotPanelYCorner) / 2, 1e-4f);
    EXPECT_NEAR(calc->ScreenHeight, 10, 1e-4f);
    // The camera shows 10 units of height, so the width follows the aspect: 5.625 on the phone and
    // 7.5 on the tablet.
    EXPECT_NEAR(calc->ScreenWidth, 10.0f * d.width / d.height, 1e-3f);
    EXPECT_NEAR(calc->SafeAreaHeight, 10.0f * safe.height / d.height, 1e-3f);
    // The full pixel height must come out as the full world height, which pins the factor between
    // the two.
    EXPECT_NEAR(calc->ConvertPixelsToWorldUnits(static_cast<float>(d.height)), calc->ScreenHeight, 1e-4f);
    // The panel sits on the bottom panel's upper edge.
    EXPECT_NEAR(c->placeSpawner()->TopYPos() - c->placeSpawner()->PanelHeight(), calc->BotPanelYCorner, 1e-4f);
}

TEST_P(LayoutFixture, FieldAndPanelStayBetweenTheToolbarsAfterTheShellsCameraCopy) {
    const Device& d = GetParam();
    // A narrow field over a panel of four pieces: the panel must widen what the shell fits.
    for (const char* level : {R"({"amountOfPlaces": 3, "slots": 2, "turns": 5})",
                              R"({"amountOfPlaces": 4, "slots": 1, "turns": 5})",
                              R"({"amountOfPlaces": 7, "slots": 5, "turns": 5})"}) {
        // Names the level in failure messages, as the same checks run for three of them.
        SCOPED_TRACE(level);
        TestKindController* c = Load(level);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(shell->FitCamera());
        // Gives the copied camera and the opening snaps time to settle; positions are measured
        // only after that.
        host->Step(45);
        engine::Camera* camera = c->cameraCalculator()->Camera();
        // The scene's camera has to carry the shell's size as it is, since what follows is
        // measured through the scene's camera but seen through the shell's.
        EXPECT_FLOAT_EQ(camera->orthographicSize(), shell->camera()->orthographicSize());
        const engine::Rect safe = SafeOf(d);
        const float k = CanvasScale(d);
        const float top = safe.yMax() - 260 * k, bottom = safe.y + 300 * k;
        // Checks all four sides with a pixel of slack: left and right against the safe area, top
        // and bottom against the toolbar edges.
        auto inside = [&](const engine::GameObject* go) {
            engine::Rect r = ScreenRectOf(go, camera);
            EXPECT_GE(r.x, safe.x - 1) << go->name();
            EXPECT_LE(r.xMax(), safe.xMax() + 1) << go->name();
            EXPECT_GE(r.y, bottom - 1) << go->name();
            EXPECT_LE(r.yMax(), top + 1) << go->name();
        };
        for (const auto& p : c->pieces()) inside(p->gameObject());
        for (const auto& s : c->slots()) inside(s->gameObject());
        // The pieces sit on their panel places, below the slots.
        for (const auto& p : c->pieces()) {
            // The pieces must have followed their places through the refit, not stayed where the
            // first layout put them.
            EXPECT_NEAR((p->transform()->position() - p->DefaultPlace()->GetPosition()).Magnitude(), 0, 1e-3f);
            EXPECT_LT(p->transform()->position().y, c->slots().front()->transform()->position().y);
        }
        // The shell goes first, then the level scene, with frames between for both to finish. Load
        // finds the controller by object name, so a scene left over from the last level could
        // answer for the new one.
        shell.reset();
        host->Step(1);
        (void)engine::SceneManager::UnloadSceneAsync(kSceneName);
        host->Step(2);
    }
}

// The device name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Devices, LayoutFixture, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

// The two kinds carry their size in different places. The sprite is 10 pixels at 10 per unit, one
// unit wide, and gets its size from the transform's scale; the collider holds the size itself and
// leaves the scale at 1. Expected scales therefore differ for boxes of the same size.
engine::GameObject* Box(engine::Vector2 size, bool sprite) {
    engine::GameObject* go = engine::GameObject::Create("Box");
    if (sprite) {
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::Sprite::Create(engine::Texture::Create(10, 10, engine::Color::White()), {0, 0, 10, 10},
                                             {0.5f, 0.5f}, 10));
        go->transform()->SetLocalScale({size.x, size.y, 1});
    } else {
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    }
    return go;
}

TEST(ItemScaling, PiecesFitTheirBoxesKeepingTheirAspect) {
    engine::testing::TestHost host;
    struct Case {
        engine::Vector2 piece;
        bool sprite;
        float w, h;
        engine::Vector2 scale;
    };
    const Case cases[] = {
        {{2, 1}, true, 1, 1, {1, 0.5f}},     // ratio 2 from the width halves the scale
        {{2, 1}, true, 4, 4, {4, 2}},        // a larger box doubles it
        {{1, 3}, true, 3, 3, {1, 3}},        // fits already
        {{2, 1}, false, 1, 1, {0.5f, 0.5f}}, // measured by its box collider
    };
    for (const Case& c : cases) {
        engine::GameObject* go = Box(c.piece, c.sprite);
        // One factor, the smaller of the two side ratios, is applied to the present scale. A 2 by
        // 1 piece in a 1 by 1 box gets min(0.5, 1) = 0.5, so the sprite goes from (2, 1) to (1,
        // 0.5) and the collider box from (1, 1) to (0.5, 0.5).
        engine::Vector3 s = ItemScaler::GetTargetScale(go, c.w, c.h);
        EXPECT_NEAR(s.x, c.scale.x, 1e-5f);
        EXPECT_NEAR(s.y, c.scale.y, 1e-5f);
        ItemScaler::CorrectItemScale(go, c.w, c.h);
        EXPECT_NEAR(go->transform()->localScale().x, c.scale.x, 1e-5f);
    }
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    // With neither a sprite nor a collider there is nothing to measure, so the answer is a scale
    // of one.
    EXPECT_EQ(ItemScaler::GetTargetScale(bare, 1, 1), engine::Vector3::One());
    engine::GameObject* piece = Box({2, 2}, true);
    // A box with no width leaves the piece at its present scale instead of shrinking it to
    // nothing.
    EXPECT_EQ(ItemScaler::GetTargetScale(piece, 0, 1), piece->transform()->localScale());
}

TEST(ItemScaling, GridCellsFillTheFreeAreaAndGridsCentreOnIt) {
    engine::testing::TestHost host;
    engine::GameObject* go = engine::GameObject::Create("Calc");
    auto* calc = go->AddComponent<CameraCalculator>();
    calc->SafeAreaWidth = 5;
    calc->GameAreaHeight = 8;
    engine::GameObject* cell = Box({1, 1}, true);
    cell->transform()->SetLocalScale({1, 1, 1});
    engine::Vector3 square = ItemScaler::GetGridItemScale(cell, *calc, 5, 4, true, 0, 0);
    engine::Vector3 free = ItemScaler::GetGridItemScale(cell, *calc, 5, 4, false, 0, 0);
    // Five cells over a width of 5 leave 1 - 0.3 = 0.7, and four over a height of 8 leave 2 - 0.3
    // = 1.7. Square cells use the smaller for both axes; free ones keep 1.7 for y.
    EXPECT_NEAR(square.x, 0.7f, 1e-5f);
    EXPECT_NEAR(square.y, 0.7f, 1e-5f);
    EXPECT_NEAR(free.y, 1.7f, 1e-5f);
    EXPECT_EQ(square.z, 0);
    EXPECT_EQ(ItemScaler::GetGridItemScale(engine::GameObject::Create("NoShape"), *calc, 5, 4, true, 0, 0),
              (engine::Vector3{1, 1, 0}));

    engine::Transform* grid = engine::GameObject::Create("Grid")->transform();
    grid->SetLocalPosition({2, 0, 3});
    // With odd counts the grid moves half a cell left and up, from x 2 to 1.5 and from y 6 to 6.5,
    // and z becomes 0. With even counts, as in the next line, x and z stay as they were and y is
    // the given centre.
    EXPECT_EQ(ItemScaler::GetPositionOfGrid(*calc, grid, 3, 3, {1, 1}, 6), (engine::Vector3{1.5f, 6.5f, 0}));
    EXPECT_EQ(ItemScaler::GetPositionOfGrid(*calc, grid, 4, 4, {1, 1}, 6), (engine::Vector3{2, 6, 3}));
}

TEST(FieldWalls, CloseTheFieldWithEachSideMoved) {
    engine::testing::TestHost host;
    engine::GameObject* go = engine::GameObject::Create("Walls");
    auto* walls = go->AddComponent<GameScripts::WallPlacer>();
    walls->_wallPrefabCollider = go->AddComponent<engine::EdgeCollider2D>();
    // A size of 4 by 6 around (0, 1) puts the top at 1 + 3 = 4, the bottom at -2 and the sides at
    // -2 and 2.
    walls->Initialize(nullptr, {4, 6}, {0, 1});
    EXPECT_EQ((std::array<float, 6>{walls->TopY, walls->BotY, walls->LeftX, walls->RightX, walls->WallHeight, walls->WallWidth}),
              (std::array<float, 6>{4, -2, -2, 2, 6, 4}));
    // The added values are signed along the axes, so a negative one moves the bottom or left wall
    // outwards. Here the field grows by half a unit on all four sides.
    walls->_topAdditionalValue = 0.5f;
    walls->_bottomAdditionalValue = -0.5f;
    walls->_leftAdditionalValue = -0.5f;
    walls->_rightAdditionalValue = 0.5f;
    walls->Initialize(nullptr, {4, 6}, {0, 1});
    // From 4.5 down to -2.5 is 7. The second call starts again from the size passed in, so earlier
    // walls do not add up.
    EXPECT_FLOAT_EQ(walls->WallHeight, 7);
    EXPECT_FLOAT_EQ(walls->WallWidth, 5);
    const auto& points = walls->_wallPrefabCollider->points();
    // Four corners with the first repeated at the end; an edge collider is an open line, so the
    // last side would be missing otherwise. Point 1 is the top left corner.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_EQ(points[1], (engine::Vector2{-2.5f, 4.5f}));
}

class GridFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    CameraCalculator* calc = nullptr;
    quendle_test::TestPlaceSpawner* panel = nullptr;

    void SetUp() override {
        // A cell one unit wide at scale 1, so the scales checked below can be read directly as
        // cell sizes.
        engine::Templates::Register("GridCell", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("Cell", parent);
            go->AddComponent<engine::SpriteRenderer>()->SetSprite(
                engine::Sprite::Create(engine::Texture::Create(10, 10, engine::Color::White()), {0, 0, 10, 10}, {0.5f, 0.5f}, 10));
            return go;
        });
        calc = engine::GameObject::Create("Calc")->AddComponent<CameraCalculator>();
        calc->SafeAreaWidth = 6;
        calc->GameAreaHeight = 9;
        panel = engine::GameObject::Create("Panel")->AddComponent<quendle_test::TestPlaceSpawner>();
        // Set by hand because this panel is not initialised; the grid reads its upper edge to find
        // the space above it.
        panel->SetTopYPos(-2);
    }
    // Gives a new grid object with its own config on each call, so boards made in one test do not
    // share cells. The spawner finds its cell by template name, registered in SetUp.
    GameScripts::Abstractions::AbstractGridSpawner* Spawner() {
        auto* grid = engine::GameObject::Create("Grid")->AddComponent<GameScripts::Abstractions::AbstractGridSpawner>();
        grid->_cameraCalculator = calc;
        grid->square = engine::Template{"GridCell"};
        auto config = std::make_shared<GameScripts::GridConfigSO>();
        config->xPadding = 0.5f;
        config->yPadding = 0.5f;
        grid->basePlaceConfig = config;
        return grid;
    }
};

TEST_F(GridFixture, CellsFillRowsAroundTheCentreAndHolesKeepTheirPlace) {
    auto* grid = Spawner();
    grid->CreateGrid(GameScripts::IntMatrix{{1, 1}, {1, 1}}, panel);
    ASSERT_EQ(grid->GridSquares().size(), 4u);
    const engine::Vector2 pitch = grid->offset();
    // min(6 / 2 - 0.3, 9 / 2 - 0.3) = 2.7 per cell, with gaps of 0.5 in template units.
    EXPECT_NEAR(grid->Scale().x, 2.7f, 1e-5f);
    EXPECT_NEAR(pitch.x, (0.5f + 1) * 2.7f, 1e-4f);
    // The pitch is 1.5 x 2.7 = 4.05, so the first cell is 2.025 left of and above the centre.
    // Cells run row by row from the top left, which makes index 3 the bottom right one.
    EXPECT_EQ(grid->GridSquares()[0]->transform()->localPosition(), (engine::Vector3{-pitch.x / 2, pitch.y / 2, 0}));
    EXPECT_EQ(grid->GridSquares()[3]->transform()->localPosition(), (engine::Vector3{pitch.x / 2, -pitch.y / 2, 0}));
    // Centred in the free space above the panel's upper edge.
    EXPECT_NEAR(grid->transform()->localPosition().y, -2 + (9 - panel->PanelHeight()) / 2, 1e-5f);
    EXPECT_EQ(grid->GridSize(), (engine::Vector2{2, 2}));

    auto* holed = Spawner();
    holed->CreateGrid(GameScripts::IntMatrix{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, panel);
    host.Step(1);
    ASSERT_EQ(holed->GridSquares().size(), 8u);
    // The hole is skipped in the list but keeps its room on the board: indices 3 and 4 are the
    // left and right cells of the middle row, two pitches apart.
    EXPECT_EQ(holed->GridSquares()[4]->transform()->localPosition().x - holed->GridSquares()[3]->transform()->localPosition().x,
              2 * holed->offset().x);

    auto* row = Spawner();
    row->CreateGrid(GameScripts::IntMatrix{{1, 1, 1}}, panel);
    // With three columns the local positions are off centre by half a pitch, which puts the middle
    // cell at +0.5. The grid itself is moved by -0.5 pitch, and the two cancel to a world x of 0.
    EXPECT_NEAR(row->GridSquares()[1]->transform()->localPosition().x, row->offset().x * 0.5f, 1e-4f);
    EXPECT_NEAR(row->GridSquares()[1]->transform()->position().x, 0, 1e-4f);
    EXPECT_NEAR(row->transform()->localPosition().x, -row->offset().x * 0.5f, 1e-4f);

    auto* empty = Spawner();
    empty->CreateGrid(GameScripts::IntMatrix{{0, 0}, {0, 0}}, panel);
    // A board made of holes alone is accepted and leaves an empty list.
    EXPECT_TRUE(empty->GridSquares().empty());
}

TEST_F(GridFixture, ABoardBuiltAgainLosesOnlyItsOwnHoles) {
    auto* grid = Spawner();
    grid->CreateGrid(GameScripts::IntMatrix{{1, 0}}, panel);
    ASSERT_EQ(grid->GridSquares().size(), 1u);
    // Held as a Ref so that the test can tell whether the second build destroyed this cell.
    engine::Ref<engine::GameObject> kept = grid->GridSquares()[0];
    host.ClearLog();
    // The second build adds to the first: one real cell from each gives two. Of the four cells
    // asked for, two were holes, so two children must remain once a frame has passed.
    grid->CreateGrid(GameScripts::IntMatrix{{0, 1}}, panel);
    host.Step(1);
    EXPECT_EQ(grid->GridSquares().size(), 2u);
    EXPECT_TRUE(kept);
    EXPECT_EQ(grid->transform()->childCount(), 2);
    // Leaves out the first letter to match both "Error" and "error".
    EXPECT_FALSE(host.LogContains("rror"));
}

}  // namespace
