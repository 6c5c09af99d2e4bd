#pragma once
// The figures kind in the test host: loaded through its loader beside the shell's stand-in, its
// pieces dragged by touches so that their first square lands on a given board cell.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../kind_test_support.h"
#include "engine/input/touch_driver.h"
#include "engine/render/camera.h"
#include "quendle/games/figures/figures_game_controller.h"

namespace figures_test {

using namespace GameScripts::Figures;
using Placement = std::pair<int, int>;

inline FiguresGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("FiguresGame");
    return go ? go->GetComponent<FiguresGameController>() : nullptr;
}

// The stored placement of a shipped level: where each piece's first square goes, in panel order.
inline std::vector<Placement> StoredPlacement(int level) {
    const auto json = nlohmann::json::parse(
        kind_test::ReadFile(kind_test::ShippedFolder("Figures") / std::to_string(level) / "solution.json"));
    std::vector<Placement> out;
    for (const auto& p : json.at("placements")) out.push_back({p.at(0).get<int>(), p.at(1).get<int>()});
    return out;
}

// The board cell of template position (row, column); null where the template has none.
inline GridSquare* CellAt(const FiguresGameController* c, int row, int column) {
    const GameScripts::IntMatrix& m = c->Matrix();
    if (m.Get(row, column, 0) == 0) return nullptr;
    size_t index = 0;
    for (int r = 0; r < m.Rows(); ++r)
        for (int col = 0; col < m.Columns(); ++col) {
            if (r == row && col == column) return index < c->gridSquares().size() ? c->gridSquares()[index].get() : nullptr;
            if (m.Get(r, col) != 0) ++index;
        }
    return nullptr;
}

inline engine::Vector2 Screen(engine::Vector3 world) { return engine::testing::WorldToScreen(world); }

// Presses the piece's first square, starts the drag, then leads the finger so that the first
// square ends over `to` (a world point), holds and, unless told otherwise, lets go.
inline void DragFirstSquareTo(engine::testing::TestHost& host, FigureItem* piece, engine::Vector3 to, bool release = true) {
    ASSERT_FALSE(piece->Squares().empty());
    const engine::Vector2 start = Screen(piece->Squares().front()->transform()->position());
    engine::testing::Press(host, start);
    engine::Vector2 finger = start + engine::Vector2{0, 30};
    engine::testing::MoveTo(host, finger);
    finger = finger + engine::Vector2{0, 2};
    engine::testing::MoveTo(host, finger);
    const engine::Vector2 square = Screen(piece->Squares().front()->transform()->position());
    const engine::Vector2 target = finger + (Screen(to) - square);
    for (int i = 1; i <= 12; ++i)
        engine::testing::MoveTo(host, finger + (target - finger) * (static_cast<float>(i) / 12.0f));
    for (int i = 0; i < 4; ++i) engine::testing::MoveTo(host, target + engine::Vector2{i % 2 ? 1.0f : 0.0f, 0});
    if (release) engine::testing::Release(host);
}

// Drags every piece of the running level onto its stored placement, a second apart.
inline void PlayStoredPlacement(engine::testing::TestHost& host, int level) {
    FiguresGameController* c = Controller();
    ASSERT_NE(c, nullptr);
    const std::vector<FigureItem*> pieces = c->Pieces();
    const std::vector<Placement> placement = StoredPlacement(level);
    ASSERT_EQ(pieces.size(), placement.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        GridSquare* cell = CellAt(c, placement[i].first, placement[i].second);
        ASSERT_NE(cell, nullptr);
        DragFirstSquareTo(host, pieces[i], cell->transform()->position());
        host.StepSeconds(1.0f);
        EXPECT_TRUE(pieces[i]->IsOnBoard());
    }
}

class FiguresFixture : public kind_test::KindPlayFixture {
protected:
    void Load(int level, bool fit = true) {
        LoadKind(GameScripts::GameType::Figures, level, fit);
        ASSERT_NE(Controller(), nullptr);
        ASSERT_TRUE(Controller()->boardBuilt());
        host.StepSeconds(0.3f);
    }
    GridSquare* CellAt(int row, int column) const { return figures_test::CellAt(Controller(), row, column); }
};

}  // namespace figures_test
