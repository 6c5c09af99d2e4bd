// The figures parts on their own: the panel's place size, the board's cell size, a piece's squares
// centred on its root and spanning its place, and the drawn grid's mesh.

#include <gtest/gtest.h>

#include "app/quendle_figures_scene.h"
#include "app/scenes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/figures/figures_game_controller.h"
#include "quendle/games/weights/weights_item_place.h"

namespace {

using namespace GameScripts::Figures;
using GameScripts::IntMatrix;

// The host is constructed before SetUp runs, and the registration comes before every test body,
// which then creates objects from templates by name.
class FiguresPartsTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    void SetUp() override { app::RegisterAll(); }
};

TEST_F(FiguresPartsTest, ThePanelsPlacesAreSquaresOfTheSmallerShareAndThePanelHugsThem) {
    engine::GameObject* go = engine::GameObject::Create("Panel");
    auto* calculator = go->AddComponent<GameScripts::CameraCalculator>();
    // The two sizes are set by hand so that the expected numbers depend on no real screen: 40
    // percent of a game area of 10 gives the 4 units of panel height.
    calculator->SafeAreaWidth = 10;
    calculator->GameAreaHeight = 10;
    auto* panel = go->AddComponent<FiguresItemPlaceSpawner>();
    panel->_cameraCalculator = calculator;
    auto config = std::make_shared<GameScripts::BasePlaceConfigSO>();
    config->itemPlace = engine::Template{"WeightsItemPlace"};
    config->maxPlacesInARow = 3;
    config->xPadding = 0.5f;
    config->yPadding = 0.5f;
    config->itemPanelHeightInPercentsOfSafeArea = 40;  // 4 units
    panel->Initialize(config, 6);
    // rows 2: 4 / 2 - 0.5 = 1.5; columns 3: (10 - 2) / 3 - 0.5 = 2.17
    EXPECT_FLOAT_EQ(panel->PlaceWidth(), 1.5f);
    EXPECT_FLOAT_EQ(panel->PlaceHeight(), 1.5f);
    // Padding counts only between places, not at the outer edges: 3 * 1.5 + 2 * 0.5 = 5.5 wide and
    // 2 * 1.5 + 0.5 = 3.5 high.
    EXPECT_FLOAT_EQ(panel->PanelWidth(), 5.5f);
    EXPECT_FLOAT_EQ(panel->PanelHeight(), 3.5f);
    ASSERT_EQ(panel->ItemPlaces().size(), 6u);
    for (const auto& place : panel->ItemPlaces()) {
        // The cast proves that the places were made from the configured template. It is asserted
        // before use, as a wrong type would give a null pointer.
        auto* weightsPlace = dynamic_cast<GameScripts::Weights::WeightsItemPlace*>(place.get());
        ASSERT_NE(weightsPlace, nullptr);
        EXPECT_FALSE(weightsPlace->IsEnableDropHandler()) << "a piece dropped on its place is not taken by it";
    }
}

// The cell side is the smaller of panel width / columns and free height / rows. With 2 rows, 3
// columns and width 6 the width allows 2; a free height of 10 allows 5, so 2 stands, but a free
// height of 3 allows 1.5 and wins.
TEST(FiguresBoardSizeTest, TheBoardIsAsWideAsThePanelUnlessThatMakesItTooTall) {
    struct Case {
        int rows, columns;
        float panelWidth, freeHeight, cell;
    } cases[] = {{2, 3, 6, 10, 2}, {2, 3, 6, 3, 1.5f}, {4, 5, 5, 4, 1}, {6, 6, 6, 6, 1}, {1, 1, 3, 2, 2}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FiguresGridSpawner::CellSide(c.rows, c.columns, c.panelWidth, c.freeHeight), c.cell)
            << c.rows << " x " << c.columns;
}

TEST_F(FiguresPartsTest, APiecesSquaresAreCentredOnItsRootWhereverThePatternHoldsThem) {
    // Builds a piece on a new object each time, so no squares of an earlier pattern remain, and
    // returns the local positions in the order of the grid's squares. Matching the child count
    // shows that empty pattern cells leave no objects behind.
    auto build = [](const IntMatrix& pattern) {
        engine::GameObject* go = engine::Instantiate(engine::Template{app::kFiguresPart});
        auto* spawner = go->AddComponent<FigureItemGridSpawner>();
        spawner->basePlaceConfig = std::make_shared<GameScripts::GridConfigSO>();
        spawner->square = engine::Template{app::kFiguresPart};
        spawner->CreateGrid(pattern);
        std::vector<engine::Vector3> at;
        for (const auto& s : spawner->GridSquares()) at.push_back(s->transform()->localPosition());
        EXPECT_EQ(go->transform()->childCount(), static_cast<int>(at.size())) << "every child is a square";
        return at;
    };
    // an L of 3 rows and 2 columns at scale 1/3: half a pitch left and right, one pitch up and down
    const auto l = build(IntMatrix{{1, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(l.size(), 4u);
    const float p = 1.0f / 3.0f;
    // Squares come row by row, and row 0 is the top one, so y falls from p to -p while the row
    // index rises.
    const engine::Vector3 expected[] = {{-p / 2, p, 0}, {-p / 2, 0, 0}, {-p / 2, -p, 0}, {p / 2, -p, 0}};
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_NEAR(l[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(l[i].y, expected[i].y, 1e-5f);
    }
    // the same shape in the other corner of a larger pattern: the same piece
    const auto corner = build(IntMatrix{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}});
    // Both patterns are 3 x 3, so the scale is equal and only the position of the shape differs.
    // The squares can be compared pair by pair because both lists follow the same reading order.
    const auto top = build(IntMatrix{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    ASSERT_EQ(corner.size(), top.size());
    for (size_t i = 0; i < corner.size(); ++i) EXPECT_LT(engine::Vector3::Distance(corner[i], top[i]), 1e-5f);
    // a lone square sits on the root
    const auto lone = build(IntMatrix{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_LT(lone[0].Magnitude(), 1e-6f);
}

// A piece that fills its pattern edge to edge, squares and gaps together, spans one unit: on the
// panel it covers its place and no more.
TEST_F(FiguresPartsTest, AFullPatternSpansOneUnitWhateverTheGapBetweenItsSquares) {
    // Every pattern has a filled square on each of its four sides, so the outer edges of its
    // squares are the edges of the piece. The gaps have to come out of the unit as well: with 4
    // squares in a row, 4 sides and 3 gaps together make 1.
    struct Case {
        IntMatrix pattern;
        float gap;
    } cases[] = {{IntMatrix{{1, 1, 1}, {1, 0, 0}, {1, 0, 0}}, 0},
                 {IntMatrix{{1, 1, 1}, {1, 0, 0}, {1, 0, 0}}, 0.06f},
                 {IntMatrix{{1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}, 0.06f},
                 {IntMatrix{{1, 0}, {1, 1}}, 0.5f}};
    for (const Case& c : cases) {
        engine::GameObject* go = engine::Instantiate(engine::Template{app::kFiguresPart});
        auto* spawner = go->AddComponent<FigureItemGridSpawner>();
        auto config = std::make_shared<GameScripts::GridConfigSO>();
        config->xPadding = config->yPadding = c.gap;
        spawner->basePlaceConfig = config;
        spawner->square = engine::Template{app::kFiguresPart};
        spawner->CreateGrid(c.pattern);
        // The starting values lie far outside a piece of one unit, so the first square replaces
        // all four. Only the spread is compared, which makes the position of the root irrelevant.
        float lo = 99, hi = -99, bottom = 99, top = -99;
        for (const auto& s : spawner->GridSquares()) {
            const engine::Bounds b = s->GetComponent<engine::SpriteRenderer>()->bounds();
            lo = std::min(lo, b.min.x), hi = std::max(hi, b.max.x), bottom = std::min(bottom, b.min.y), top = std::max(top, b.max.y);
        }
        EXPECT_NEAR(hi - lo, 1, 1e-4f) << c.pattern.Rows() << " rows, gap " << c.gap;
        EXPECT_NEAR(top - bottom, 1, 1e-4f) << c.pattern.Rows() << " rows, gap " << c.gap;
        // Removes the piece at once, so the next case starts without its squares in the scene.
        engine::DestroyImmediate(go);
    }
}

TEST_F(FiguresPartsTest, TheDrawnGridHasOneQuadPerCellAndFadesBelowItsOwnOrder) {
    engine::GameObject* go = engine::GameObject::Create("Grid");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    FiguresMeshGridCreator::MeshGrid::Properties properties;
    properties.meshRenderer = renderer;
    properties.cellSize = 2;
    properties.orderInLayer = 7;
    FiguresMeshGridCreator::MeshGrid grid(properties);
    // Without cells the mesh is empty and the renderer reports no content, so an empty grid is a
    // valid state and not an error.
    grid.UpdateView(std::vector<engine::Vector2>{});
    EXPECT_TRUE(grid.mesh()->vertices.empty());
    EXPECT_FALSE(renderer->HasContent());
    // The positions are lower left corners, and they may be negative. Three cells give 3 * 4 = 12
    // vertices and 3 * 6 = 18 triangle indexes.
    grid.UpdateView(std::vector<engine::Vector2>{{1, 1}, {3, 1}, {-4, 5}});
    ASSERT_EQ(grid.mesh()->vertices.size(), 12u);
    EXPECT_EQ(grid.mesh()->triangles.size(), 18u);
    EXPECT_TRUE(grid.mesh()->IsValid());
    // the quad of (1, 1) spans 1..3 both ways
    float minX = 99, maxX = -99, minY = 99, maxY = -99;
    // The first four vertices belong to the first cell. Taking their extremes checks the area
    // covered without relying on the order of the corners.
    for (int k = 0; k < 4; ++k) {
        const engine::Vector3 v = grid.mesh()->vertices[static_cast<size_t>(k)];
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(minX, 1, 1e-5f);
    EXPECT_NEAR(maxX, 3, 1e-5f);
    EXPECT_NEAR(minY, 1, 1e-5f);
    EXPECT_NEAR(maxY, 3, 1e-5f);
    // Any alpha below 1, even 0.99, puts the grid on sorting order 0. Only full alpha brings back
    // the order 7 from the properties, so the order has to be checked after each change.
    grid.SetAlpha(0.99f);
    EXPECT_EQ(renderer->sortingOrder(), 0);
    EXPECT_FLOAT_EQ(renderer->color().a, 0.99f);
    grid.SetAlpha(1);
    EXPECT_EQ(renderer->sortingOrder(), 7);
    EXPECT_FLOAT_EQ(grid.CurrentAlpha(), 1);
}

}  // namespace
