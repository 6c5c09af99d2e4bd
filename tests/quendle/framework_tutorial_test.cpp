// The arrow tutorial of every kind asked for twice: the running tutorial is kept, its routine
// goes on, and both requests hear its end at the first touch.

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/touch_driver.h"
#include "kind_stage.h"
#include "quendle/framework/abstract_game_controller.h"

namespace {

using GameScripts::GameType;
using Controller = GameScripts::Abstractions::AbstractGameController;

class TutorialRequestTest : public ::testing::TestWithParam<GameType> {
protected:
    kind_test::KindStage stage;
};

TEST_P(TutorialRequestTest, ASecondRequestJoinsTheRunningTutorial) {
    ASSERT_TRUE(stage.Load(GetParam(), 1));
    stage.host.Step(10);
    Controller* c = kind_test::KindStage::FindComponent<Controller>();
    ASSERT_NE(c, nullptr);
    std::vector<bool> first, second;
    c->StartTutorialIfExist([&](bool r) { first.push_back(r); });
    ASSERT_TRUE(c->tutorial()) << "level 1 of every kind has its arrow";
    const std::weak_ptr<GameScripts::TutorialBase> running = c->tutorial();
    engine::GameObject* arrow = c->tutorial()->Finger();
    ASSERT_NE(arrow, nullptr);
    stage.host.StepSeconds(1.3f);
    c->StartTutorialIfExist([&](bool r) { second.push_back(r); });
    // the first tutorial's routine runs on through several rounds
    stage.host.StepSeconds(4.0f);
    ASSERT_FALSE(running.expired()) << "the running tutorial is kept";
    EXPECT_EQ(c->tutorial(), running.lock());
    EXPECT_TRUE(first.empty() && second.empty());
    engine::testing::Tap(stage.host, {40, 1880});
    stage.host.Step(2);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_FALSE(arrow->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TutorialRequestTest,
                         ::testing::Values(GameType::Differences, GameType::Equations, GameType::Figures, GameType::Maze,
                                           GameType::Paths, GameType::PathsSingle, GameType::Sort,
                                           GameType::SticksFigures, GameType::Unblock, GameType::Untangle,
                                           GameType::Weights),
                         [](const auto& info) { return GameScripts::ToText(info.param); });

}  // namespace
