#pragma once
// The untangle kind in the test host: loaded through its loader beside the shell's stand-in,
// its points found by their start cells, dragged by touches or put on their solved cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../level_script_support.h"
#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/untangle/untangle_game_controller.h"

namespace untangle_test {

using namespace GameScripts::Untangle;
using Cell = std::pair<int, int>;

inline const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "Untangle";

inline std::string ReadFile(const std::filesystem::path& p) { return quendle_test::ReadTextFile(p); }

inline int ShippedCount() {
    int n = 0;
    while (std::filesystem::exists(kShipped / std::to_string(n + 1) / "levelJSON.json")) ++n;
    return n;
}

// Start cell -> solved cell, from the level's solution.json.
inline std::map<Cell, Cell> ReadSolution(int level) {
    std::map<Cell, Cell> moves;
    auto json = nlohmann::json::parse(ReadFile(kShipped / std::to_string(level) / "solution.json"));
    for (const auto& m : json.at("moves")) moves[{m.at(0).get<int>(), m.at(1).get<int>()}] = {m.at(2).get<int>(), m.at(3).get<int>()};
    return moves;
}

inline UntangleGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("UntangleGame");
    return go ? go->GetComponent<UntangleGameController>() : nullptr;
}

class UntangleFixture : public ::testing::Test {
protected:
    UntangleFixture() : UntangleFixture(1080, 1920) {}
    UntangleFixture(int width, int height) : host({.screen_width = width, .screen_height = height}) {}

    engine::testing::TestHost host;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    // World position of every grid cell as laid out, row-major.
    std::vector<engine::Vector3> cellPositions;
    int columns = 0;

    void SetUp() override {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
    }

    // Loads the level in place of the one loaded before.
    void Load(int levelNumber, bool fit = true) {
        if (engine::SceneManager::GetSceneByName(kUntangleScene)) {
            engine::SceneManager::UnloadSceneAsync(kUntangleScene);
            host.Step(2);
        }
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Untangle;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        ASSERT_NE(Controller(), nullptr);
        UntangleItemSpawnerNonRandom* spawner = Controller()->_itemSpawnerNonRandom.get();
        ASSERT_NE(spawner, nullptr);
        cellPositions.clear();
        for (const auto& cell : spawner->GridSquares()) cellPositions.push_back(cell->transform()->position());
        columns = static_cast<int>(spawner->GridSize().x);
        if (fit) {
            ASSERT_TRUE(shell->FitCamera());
        }
        host.Step(5);
    }

    engine::Vector3 CellPosition(Cell cell) const {
        return cellPositions.at(static_cast<size_t>(cell.first * columns + cell.second));
    }
    UntangleItem* PointAt(Cell cell) const { return Controller()->_itemSpawnerNonRandom->PointAt(cell.first, cell.second); }
    engine::Vector2 Screen(engine::Vector3 world) const { return engine::testing::WorldToScreen(world); }

    // Presses the point, leads it to `to` in small moves, holds the finger still there, then lets go.
    void DragPoint(UntangleItem* point, engine::Vector3 to, int leadFrames = 40, int holdFrames = 40) {
        const engine::Vector2 from = Screen(point->transform()->position());
        const engine::Vector2 target = Screen(to);
        engine::testing::Press(host, from);
        for (int i = 1; i <= leadFrames; ++i)
            engine::testing::MoveTo(host, from + (target - from) * (static_cast<float>(i) / static_cast<float>(leadFrames)));
        host.Step(holdFrames);
        engine::testing::Release(host);
    }

    // Every point on its solved cell at once, at rest.
    void PlaceSolved(const std::map<Cell, Cell>& solution) {
        std::vector<std::pair<UntangleItem*, engine::Vector3>> targets;
        for (const auto& [from, to] : solution) targets.push_back({PointAt(from), CellPosition(to)});
        for (const auto& target : targets) {
            ASSERT_NE(target.first, nullptr);
            target.first->transform()->SetPosition(target.second);
            target.first->body()->SetVelocity({0, 0});
        }
    }
};

}  // namespace untangle_test
