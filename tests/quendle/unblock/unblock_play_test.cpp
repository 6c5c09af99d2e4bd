// Unblock played through the contract by drags only: routed by the kind's loader asset, the scene
// "GameUnblock" fitted by the shell's camera, blocks dragged cell by cell between the walls and
// never through each other, the main block launched through the exit, one completion per level,
// a restart in the middle of a drag, the drag limits and the tutorial.

#include "unblock_support.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "quendle/framework/screen_metrics.h"

namespace {

using namespace unblock_test;

class UnblockPlayThroughTest : public UnblockPlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(UnblockPlayThroughTest, TheSolverStepsDraggedOnTheBlocksWinTheLevelOnce) {
    Load(GetParam());
    EXPECT_EQ(shell->loadCallbacks(), 1);
    const IntMatrix start = *Controller()->levelModel()->Matrix;
    EXPECT_EQ(start, Controller()->level().matrixModified);
    PlaySolution();
    host.StepSeconds(2.0f);
    EXPECT_TRUE(Controller()->won());
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("Match!"), 2u) << "the kind's line and the framework's, once each";
    EXPECT_TRUE(host.LogContains("MAIN REACHED EXIT")) << "the main block flew through the exit";
    // later drags move nothing
    const IntMatrix won = *Controller()->levelModel()->Matrix;
    for (const auto& ref : Field()->ItemSpawner->ItemViews) {
        if (!ref || ref.get() == Field()->ItemSpawner->MainItem.get()) continue;
        DragStep(host, {ref->Row, ref->Column, ref->IsVertical ? MovementDirection::Down : MovementDirection::Left});
        break;
    }
    EXPECT_EQ(*Controller()->levelModel()->Matrix, won);
    EXPECT_EQ(shell->completions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnblockPlayThroughTest, ::testing::Values(1, 20, 44));

TEST_F(UnblockPlayFixture, ABlockStopsAtTheWallAndAtOtherBlocks) {
    Load(1);  // a vertical block at (1, 1), the main block at (3, 2), a horizontal one at (4, 3)
    // Held past what stops it, a block's picture stays at its limit; let go, its body is there.
    const engine::Vector2 pitch = Field()->offset();
    auto dragHeld = [&](UnblockStep step, float cells) {
        UnblockItemView* view = ViewAt(step.row, step.column);
        const engine::Vector3 start = view ? view->BodyPosition() : engine::Vector3{};
        DragStep(host, step, cells, false);
        engine::Vector3 held = view ? view->Visual()->position() : engine::Vector3{};
        engine::testing::Release(host);
        host.Step(2);
        return held - start;
    };
    // the horizontal block dragged three cells left stops at the wall after two
    engine::Vector3 moved = dragHeld({4, 3, MovementDirection::Left}, 3.0f);
    EXPECT_NEAR(moved.x, -2 * pitch.x, 0.05f * pitch.x);
    EXPECT_NE(ViewAt(4, 1), nullptr);
    EXPECT_EQ(Controller()->levelModel()->Matrix->Get(4, 1), 2);
    // the vertical block dragged three cells down stops on the horizontal one after one
    moved = dragHeld({1, 1, MovementDirection::Down}, 3.0f);
    EXPECT_NEAR(moved.y, -pitch.y, 0.05f * pitch.y) << "the held block reaches into the block below";
    EXPECT_NE(ViewAt(2, 1), nullptr);
    // the main block dragged left goes nowhere: the vertical block fills the cell to its left
    DragStep(host, {3, 2, MovementDirection::Left}, 2.0f);
    EXPECT_NE(ViewAt(3, 2), nullptr);
    EXPECT_FALSE(Controller()->won());
    for (const auto& ref : Field()->ItemSpawner->ItemViews) {
        UnblockItemView* v = ref.get();
        EXPECT_NEAR(v->Visual()->position().x, v->BodyPosition().x, 1e-4f) << "the picture snapped onto the body";
        EXPECT_NEAR(v->Visual()->position().y, v->BodyPosition().y, 1e-4f);
    }
}

struct StepBackCase {
    const char* name;
    std::vector<UnblockStep> before;  // dragged and let go first
    UnblockStep step;
    friend void PrintTo(const StepBackCase& c, std::ostream* os) { *os << c.name; }
};

class UnblockStepBackTest : public UnblockPlayFixture, public ::testing::WithParamInterface<StepBackCase> {};

// One drag event carries the picture 0.9 cells ahead: the body steps once. Drawn back to 0.7
// cells, behind where that step was taken though still past half a cell, the body steps back.
TEST_P(UnblockStepBackTest, TheBodyStepsBackOnceThePictureFallsBehindWhereItSteppedForward) {
    Load(1);  // a vertical block at (1, 1), the main block at (3, 2), a horizontal one at (4, 3)
    for (const UnblockStep& step : GetParam().before) DragStep(host, step);
    const UnblockStep& step = GetParam().step;
    UnblockItemView* view = ViewAt(step.row, step.column);
    ASSERT_NE(view, nullptr);
    const engine::Vector3 at = view->BodyPosition();
    const engine::Vector2 pitch = Field()->offset();
    const engine::Vector2 d = Direction(step.direction);
    auto finger = [&](float cells) {
        return engine::testing::WorldToScreen({at.x + d.x * pitch.x * cells, at.y + d.y * pitch.y * cells, 0});
    };
    engine::testing::Press(host, finger(0));
    for (int i = 1; i <= 4; ++i) engine::testing::MoveTo(host, finger(0.05f * static_cast<float>(i)));
    EXPECT_EQ(ViewAt(step.row, step.column), view) << "a fifth of a cell takes no step";
    engine::testing::MoveTo(host, finger(0.9f));
    EXPECT_EQ(ViewAt(step.row + static_cast<int>(-d.y), step.column + static_cast<int>(d.x)), view);
    engine::testing::MoveTo(host, finger(0.7f));
    EXPECT_EQ(ViewAt(step.row, step.column), view) << "back on its cell";
    EXPECT_NEAR(view->BodyPosition().x, at.x, 1e-4f);
    EXPECT_NEAR(view->BodyPosition().y, at.y, 1e-4f);
    engine::testing::Release(host);
    host.Step(2);
    EXPECT_EQ(ViewAt(step.row, step.column), view);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, UnblockStepBackTest,
    ::testing::Values(StepBackCase{"left", {}, {4, 3, MovementDirection::Left}},
                      StepBackCase{"right", {{4, 3, MovementDirection::Left}}, {4, 2, MovementDirection::Right}},
                      StepBackCase{"down", {}, {1, 1, MovementDirection::Down}},
                      StepBackCase{"up", {{1, 1, MovementDirection::Down}}, {2, 1, MovementDirection::Up}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnblockPlayFixture, ARestartDuringADragPutsBodiesPicturesAndTheModelBack) {
    Load(20);
    UnblockGameController* c = Controller();
    const IntMatrix start = *c->levelModel()->Matrix;
    std::vector<UnblockStep> path;
    ASSERT_GT(SolveUnblock(start, &path), 1);
    std::vector<engine::Vector3> bodies, blocks;
    for (const auto& ref : Field()->ItemSpawner->ItemViews) {
        bodies.push_back(ref->BodyPosition());
        blocks.push_back(ref->BlockObject()->position());
    }
    DragStep(host, path[0]);
    DragStep(host, path[1], 1.0f, false);  // still held
    ASSERT_NE(*c->levelModel()->Matrix, start);
    c->DiscardLevel();
    engine::testing::Release(host);
    host.Step(2);
    EXPECT_EQ(*c->levelModel()->Matrix, start);
    size_t i = 0;
    for (const auto& ref : Field()->ItemSpawner->ItemViews) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ref->Row, ref->DefaultRow);
        EXPECT_EQ(ref->Column, ref->DefaultColumn);
        EXPECT_NEAR((ref->BodyPosition() - bodies[i]).Magnitude(), 0, 1e-4f) << "the body is back";
        EXPECT_NEAR((ref->Visual()->position() - bodies[i]).Magnitude(), 0, 1e-4f) << "the picture is back";
        EXPECT_NEAR((ref->BlockObject()->position() - blocks[i]).Magnitude(), 0, 1e-4f);
        ++i;
    }
    PlaySolution();
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(UnblockPlayFixture, TheMainBlockMayFillTheExitAndOthersStopAtTheField) {
    Load(1);
    UnblockItemView* main = Field()->ItemSpawner->MainItem.get();
    UnblockItemView* other = ViewAt(4, 3);
    ASSERT_TRUE(main && other);
    ASSERT_TRUE(main->GetRightMoveBound);
    const float w = Field()->offset().x;
    const engine::Vector3 exitAt = Field()->Exit->transform()->position();
    EXPECT_NEAR(main->GetRightMoveBound(main), exitAt.x - w / 2, 1e-3f) << "the leading end may fill the exit cell";
    EXPECT_NEAR(other->GetRightMoveBound(other), other->BodyPosition().x, 1e-3f) << "already at the field's edge";
    EXPECT_NEAR(main->GetLeftMoveBound(main), main->BodyPosition().x - w, 1e-3f) << "one free cell, then the wall";
}

// Cells spaced wider than the blocks are scaled: the exit is found by its cell, not by positions.
TEST_F(UnblockPlayFixture, TheExitIsFoundByItsCellWhateverTheSpacing) {
    Load(1);
    Field()->gameObject()->SetActive(false);  // the level's own board out of the way
    auto* spawner = engine::GameObject::Create("WideBoard")->AddComponent<UnblockFieldSpawner>();
    spawner->_cameraCalculator = Controller()->cameraCalculator();
    spawner->square = Field()->square;
    auto grid = std::make_shared<GameScripts::GridConfigSO>();
    grid->xPadding = grid->yPadding = 0.37f;
    spawner->basePlaceConfig = grid;
    spawner->_itemsConfigSo = Field()->_itemsConfigSo;
    IntMatrix board = Controller()->level().matrixModified;
    spawner->Initialize(board);
    auto* getter = spawner->gameObject()->AddComponent<UnblockGameFieldParametersGetter>();
    getter->_fieldSpawner = spawner;
    UnblockLevelModel model;
    model.Matrix = &board;
    const engine::Vector2 pitch = spawner->offset();
    ASSERT_GT(pitch.x, spawner->Scale().x * 1.2f) << "cells spaced wider than they are";
    UnblockItemPresenter presenter(getter, spawner->ItemSpawner->ItemViews, spawner->Exit.get(), &model, pitch);
    UnblockItemView* main = spawner->ItemSpawner->MainItem.get();
    ASSERT_NE(main, nullptr);
    const float exitX = spawner->Exit->transform()->position().x;
    EXPECT_NEAR(presenter.GetRightMoveBoundForBlock(main), exitX - pitch.x / 2, 1e-3f);
    presenter.Unsubscribe();
}

// A collider made before the board, covering everything, comes first at every point.
TEST_F(UnblockPlayFixture, AProbeChecksEveryColliderAtThePoint) {
    engine::GameObject* cover = engine::GameObject::Create("Cover");
    cover->transform()->SetPosition({0, 0, 1});
    auto* box = cover->AddComponent<engine::BoxCollider2D>();
    box->SetSize({200, 200});
    box->SetIsTrigger(true);
    Load(1);
    DragStep(host, {1, 1, MovementDirection::Down}, 1.0f);  // the vertical block beside the main one
    UnblockItemView* main = Field()->ItemSpawner->MainItem.get();
    UnblockItemView* vertical = ViewAt(2, 1);
    ASSERT_TRUE(main && vertical);
    const engine::Vector3 at = vertical->BodyPosition();
    auto hits = engine::Physics2D::OverlapPointAll({at.x, at.y});
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.front()->gameObject(), cover) << "the block is not the first collider here";
    EXPECT_NEAR(main->GetLeftMoveBound(main), main->BodyPosition().x, 1e-3f) << "the probe still finds the block";
    DragStep(host, {3, 2, MovementDirection::Left}, 2.0f);
    EXPECT_NE(ViewAt(3, 2), nullptr);
}

TEST_F(UnblockPlayFixture, TheTutorialPointsAtTheChosenBlockOnlyWhenItExists) {
    Load(1);
    UnblockGameController* c = Controller();
    c->_tutorialBlockIndexSortedByPositionX = 99;
    c->Tutorial();
    EXPECT_FALSE(c->tutorial());
    EXPECT_TRUE(host.LogContains("UnblockGameController : no tutorial, block 99 of 3 does not exist"));
    c->_tutorialBlockIndexSortedByPositionX = 1;
    bool ran = false;
    c->StartTutorialIfExist([&](bool r) { ran = r; });
    ASSERT_TRUE(c->tutorial());
    const auto& points = c->tutorial()->waypoints();
    ASSERT_EQ(points.size(), 2u);
    UnblockItemView* main = Field()->ItemSpawner->MainItem.get();
    EXPECT_NEAR((points[0] - main->BlockObject()->position()).Magnitude(), 0, 1e-4f) << "the main block is second by x";
    EXPECT_GT(points[1].x, points[0].x);
    EXPECT_NEAR(points[1].y, points[0].y, 1e-4f);
}

TEST_F(UnblockPlayFixture, AMissingLevelIsTheEmptyBoardThatIsNeverWon) {
    Load(99, false);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("No level text at Levels/Unblock/99/levelJSON"));
    EXPECT_TRUE(host.LogContains("Loaded null"));
    EXPECT_FALSE(Controller()->CheckForMatch());
    EXPECT_TRUE(shell->completions().empty());
}

}  // namespace
