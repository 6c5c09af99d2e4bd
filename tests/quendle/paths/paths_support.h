#pragma once
// Helpers of the drawing kinds' tests: a kind's scene loaded beside the shell's stand-in, boards
// of any matrix built in it, pointer events on cells, the shipped level files with their stored
// solutions, and the check that cells and segments agree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/paths/paths_board.h"
#include "quendle/games/paths/paths_rules.h"
#include "tests/quendle/paths/paths_solutions.h"

namespace paths_test {

using namespace GameScripts::Paths;
using GameScripts::Cell;
using GameScripts::IntMatrix;

// Pointer events as the cells raise them.
inline void Press(PathSquare* s) { s->OnClicked.Invoke(s); }
inline void Enter(PathSquare* s) { s->OnEnter.Invoke(s); }
inline void Release(PathSquare* s) { s->OnUp.Invoke(s); }

// A board of the matrix built by a field spawner like the scene's, away from the level's own.
class TestBoard {
public:
    TestBoard(GameScripts::CameraCalculator* calculator, const IntMatrix& matrix, float x = 200) {
        engine::GameObject* go = engine::GameObject::Create("TestBoard");
        go->transform()->SetPosition({x, 0, 0});
        spawner = go->AddComponent<PathsFieldSpawner>();
        spawner->_cameraCalculator = calculator;
        auto config = std::make_shared<GameScripts::GridConfigSO>();
        config->xPadding = config->yPadding = 0.06f;
        spawner->basePlaceConfig = config;
        spawner->square = engine::Template{"PathsCell"};
        spawner->_squareData = engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path);
        spawner->Initialize(matrix);
        columns = matrix.Columns();
    }
    PathSquare* At(int row, int column) const {
        return spawner->Squares()[static_cast<size_t>(row * columns + column)];
    }
    PathsFieldSpawner* spawner = nullptr;
    int columns = 0;
};

// Every segment starts on a cell of a line (an end, or a filled cell of its colour), and every
// filled cell starts a segment or is the head of its line.
inline void ExpectCellsAndSegmentsAgree(const PathDrawingBase& rules) {
    for (const auto& ref : rules.Lines()) {
        PathLine* line = ref.get();
        ASSERT_TRUE(line) << "a destroyed segment is still listed";
        PathSquare* start = line->StartSquare.get();
        ASSERT_TRUE(start);
        EXPECT_TRUE(start->IsFixed || (start->IsFilled && start->Representation != 0))
            << "a segment starts on the empty cell " << start->Row << ", " << start->Column;
    }
    for (PathSquare* cell : rules.Squares()) {
        if (cell->IsFixed) continue;
        EXPECT_EQ(cell->IsFilled, cell->Representation != 0) << cell->Row << ", " << cell->Column;
        if (!cell->IsFilled) {
            EXPECT_FALSE(cell->MakesLine) << cell->Row << ", " << cell->Column;
        }
    }
}

inline int SegmentsFrom(const PathDrawingBase& rules, const PathSquare* cell) {
    int n = 0;
    for (const auto& ref : rules.Lines())
        if (ref && ref->StartSquare.get() == cell) ++n;
    return n;
}

// A kind's scene loaded through its loader asset beside the shell's stand-in, its camera fitted.
class KindFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
    }
    void TearDown() override {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
    }
    // Loads the 1-based level of the kind; false when it did not reach the shell.
    bool Load(GameScripts::GameType type, int levelNumber, bool fit = true) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = type;
        if (!shell->LoadAndWait(host, loader, levelNumber - 1, 60)) return false;
        if (fit && !shell->FitCamera()) return false;
        host.Step(10);
        return true;
    }
    GameScripts::CameraCalculator* Calculator() {
        for (const auto& object : engine::Engine::Current().objects())
            if (object)
                if (auto* c = object->GetComponent<GameScripts::CameraCalculator>()) return c;
        return nullptr;
    }
    engine::Vector2 ScreenOf(const PathSquare* cell) {
        return engine::testing::WorldToScreen(cell->transform()->position());
    }
    // Presses on the first cell, slides through the others (a few frames per cell) and lifts.
    void DrawThrough(const std::vector<PathSquare*>& cells, bool release = true) {
        engine::testing::Press(host, ScreenOf(cells.front()));
        for (size_t i = 1; i < cells.size(); ++i) {
            const engine::Vector2 from = ScreenOf(cells[i - 1]), to = ScreenOf(cells[i]);
            for (int step = 1; step <= 3; ++step) {
                const float t = static_cast<float>(step) / 3.0f;
                engine::testing::MoveTo(host, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            }
        }
        if (release) engine::testing::Release(host);
    }
};

}  // namespace paths_test
