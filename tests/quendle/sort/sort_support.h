/*
 * Drives a ball-sort level through real screen taps and reads the result back from the scene. The
 * lookups go from the controller to its manager and on to the tubes, anew on each call, so no
 * pointer is kept across a reload. Load comes first; then PlaySolution solves the current board
 * and taps out its moves one after another, waiting for each transfer before the next.
 */
#pragma once
// Playing ball sort by taps in the test host: the kind loaded beside the shell's stand-in, tubes
// tapped at their screen points, transfers waited out.

#include <gtest/gtest.h>

#include "engine/input/touch_driver.h"
#include "tests/quendle/kind_test_support.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/sort/sort_controller.h"
#include "quendle/games/sort/sort_rules.h"

namespace sort_test {

using namespace GameScripts::Sort;

inline SortGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("SortGame");
    return go ? go->GetComponent<SortGameController>() : nullptr;
}

inline SortPlaceContainerManager* Manager() {
    SortGameController* c = Controller();
    return c ? c->_containerManager.get() : nullptr;
}

// Null without a manager or for an index outside the list, so callers that dereference the result
// need a loaded board.
inline SortPlaceContainer* Tube(int i) {
    SortPlaceContainerManager* m = Manager();
    if (!m) return nullptr;
    auto tubes = m->PlaceContainers();
    return i >= 0 && i < static_cast<int>(tubes.size()) ? tubes[static_cast<size_t>(i)] : nullptr;
}

// The board as colour ids, bottom first.
inline Tubes Board() {
    Tubes board;
    if (SortPlaceContainerManager* m = Manager())
        for (SortPlaceContainer* tube : m->PlaceContainers()) {
            auto& ids = board.emplace_back();
            for (SortItem* ball : tube->Balls()) ids.push_back(ball->Representation);
        }
    return board;
}

inline void TapTube(engine::testing::TestHost& host, int i) {
    SortPlaceContainer* tube = Tube(i);
    ASSERT_NE(tube, nullptr) << "tube " << i;
    // The two extra frames let the tap take effect before the caller looks at the board.
    engine::testing::Tap(host, engine::testing::WorldToScreen(tube->transform()->position()));
    host.Step(2);
}

// Both taps of a move, then the transfer: 0.4 s a ball.
inline void PlayMove(engine::testing::TestHost& host, SortMove move) {
    // Counted before the first tap, while the board is at rest. Two balls wait 0.45 * 2 + 0.3 =
    // 1.2 s; a refused move still waits 0.3 s.
    const int balls = MovableBalls(Board(), Manager()->Lvl.maxPlaces, move);
    TapTube(host, move.from);
    host.StepSeconds(0.15f);
    TapTube(host, move.to);
    host.StepSeconds(0.45f * static_cast<float>(balls) + 0.3f);
}

class SortPlayFixture : public kind_test::KindPlayFixture {
protected:
    int picks = 0, drops = 0;

    void Load(int levelNumber, bool fit = true) {
        LoadKind(GameScripts::GameType::Sort, levelNumber, fit);
        ASSERT_NE(Controller(), nullptr);
        // Subscribed only after loading, as the controller does not exist earlier. The counters
        // are not reset by a second Load.
        Controller()->SubscribeItemDidPicked([this](const Kestrova::PickedItemData&) { ++picks; });
        Controller()->SubscribeItemDidDropped([this](const Kestrova::PickedItemData&) { ++drops; });
    }

    void PlaySolution() {
        auto moves = SolveSort(Board(), Manager()->Lvl.maxPlaces);
        ASSERT_TRUE(moves);
        for (const SortMove& move : *moves) PlayMove(host, move);
    }
};

}  // namespace sort_test
