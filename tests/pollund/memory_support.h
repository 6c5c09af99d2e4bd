#pragma once
// Loads the memory kind's scene through its loader beside the shell stand-in, and plays it by
// touches at the cards' screen positions.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/pollund_memory_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "pollund/memory/memory_scene.h"

namespace memory_test {

using Kestrova::MemoryBoardController;
using Kestrova::MemoryBoardTile;
using Kestrova::MemorySceneController;

inline MemoryBoardController* Board() {
    engine::GameObject* game = engine::GameObject::Find("MemoryGame");
    return game ? game->GetComponent<MemoryBoardController>() : nullptr;
}

inline MemorySceneController* Scene() {
    engine::GameObject* game = engine::GameObject::Find("MemoryGame");
    return game ? game->GetComponent<MemorySceneController>() : nullptr;
}

// Whether the object faces the camera (its turn is below 90 degrees).
inline bool FaceUp(const engine::GameObject* card) {
    return (card->transform()->rotation() * engine::Vector3{0, 0, 1}).z > 0;
}
inline bool FaceUp(const MemoryBoardTile* tile) { return FaceUp(tile->gameObject()); }

// The cards in play of one group, in creation order.
inline std::vector<MemoryBoardTile*> GroupOf(int group) {
    std::vector<MemoryBoardTile*> out;
    for (MemoryBoardTile* t : Board()->Tiles())
        if (t->PairId() == group) out.push_back(t);
    return out;
}

class MemorySceneFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override { app::RegisterPollundMemoryScene(); }

    // Loads level `index` with a fixed shuffle seed and fits the camera; one shell serves every
    // load of a test.
    void LoadLevel(int index, uint32_t seed = 7) {
        engine::Random::InitState(seed);
        if (!shell) shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundMemoryLevelsConfig());
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->FitCamera());
        ASSERT_NE(Board(), nullptr);
    }

    // Past the opening show, with the turn finished.
    void WaitOpeningShow() { host.StepSeconds(Scene()->StartUpShowUpDuration() + 0.3f); }
    // Past a wrong group's hold and its turn back.
    void WaitWrongGroup() { host.StepSeconds(app::PollundMemoryLevelsConfig()->ShowWrongSelectedCardDuration() + 0.3f); }

    void TapAt(engine::Vector3 world) { engine::testing::Tap(host, engine::testing::WorldToScreen(world)); }
    void TapCard(const MemoryBoardTile* tile) { TapAt(tile->transform()->position()); }
};

}  // namespace memory_test
