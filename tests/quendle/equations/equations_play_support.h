#pragma once
// Playing an equations level by touches: a tile is pressed on the panel and the finger lifted one
// tile height below the target place, so the tile riding above the finger lands on it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/equations/equations_controller.h"

namespace equations_test {

using namespace GameScripts::Equations;
using GameScripts::IItemPlace;

inline EquationsGameController* EquationsController() {
    engine::GameObject* go = engine::GameObject::Find("EquationsGame");
    return go ? go->GetComponent<EquationsGameController>() : nullptr;
}

// The shipped rotation asset with the equations kind generating its levels.
inline std::shared_ptr<GameScripts::LevelRotationSO> RotationWithRandomEquations() {
    auto shipped = engine::Resources::LoadConfig<GameScripts::LevelRotationSO>(GameScripts::LevelRotationManager::c_assetPath);
    auto asset = std::make_shared<GameScripts::LevelRotationSO>(*shipped);
    for (auto& entry : asset->levelTypeDatas)
        if (entry.type == "Equations") entry.randomImplemented = true;
    return asset;
}

// A tile of that value lying on its panel place; null when none.
inline EquationsItem* TileOnPanel(EquationsGameController* c, int value) {
    for (EquationsItem* tile : c->Tiles())
        if (tile->Value() == value && tile->CurrentPlace() == tile->DefaultPlace() && !tile->DefaultPlace()->IsEmpty())
            return tile;
    return nullptr;
}

inline engine::Vector2 ScreenOf(engine::Vector3 world) { return engine::testing::WorldToScreen(world); }

// Drags a panel tile of that value into digit place `place` (reading order).
inline void PlayInto(engine::testing::TestHost& host, EquationsGameController* c, size_t place, int value) {
    EquationsItem* tile = TileOnPanel(c, value);
    ASSERT_NE(tile, nullptr) << "no tile " << value << " on the panel";
    EquationsItemPlace* target = c->DigitPlaces()[place];
    const engine::Vector3 finger = target->GetPosition() - engine::Vector3{0, tile->transform()->localScale().y, 0};
    engine::testing::Drag(host, ScreenOf(tile->transform()->position()), ScreenOf(finger), 12);
    host.StepSeconds(0.8f);
    ASSERT_EQ(target->ItemInPlace(), static_cast<GameScripts::IItem*>(tile)) << "tile " << value << " into place " << place;
}

// Plays the values into the digit places in reading order.
inline void PlaySolution(engine::testing::TestHost& host, EquationsGameController* c, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        PlayInto(host, c, i, values[i]);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace equations_test
