// The arrow tutorial of every kind: asked for twice, the running tutorial is kept, its routine goes
// on, and both requests hear its end at the first touch; it comes only up to the kind's limit.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/touch_driver.h"
#include "kind_stage.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_routing.h"

namespace {

using GameScripts::GameType;
using Controller = GameScripts::Abstractions::AbstractGameController;

// Asks a loaded level's controller for its tutorial and watches two things: the tutorial object
// the controller holds and the answers its callbacks receive. One suite overlaps two requests on
// level 1 and ends both with a single tap. The other loads the levels on either side of each
// kind's limit, where a request either stays open or is answered with false straight away.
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
    // A weak pointer, so the test itself does not keep the tutorial alive; a shared one would hide
    // its being dropped.
    const std::weak_ptr<GameScripts::TutorialBase> running = c->tutorial();
    // Looked at again after the tap, when the arrow is expected to be inactive but still there.
    engine::GameObject* arrow = c->tutorial()->Finger();
    ASSERT_NE(arrow, nullptr);
    // The second request comes 1.3 seconds in, while the first is still unanswered.
    stage.host.StepSeconds(1.3f);
    c->StartTutorialIfExist([&](bool r) { second.push_back(r); });
    // the first tutorial's routine runs on through several rounds
    stage.host.StepSeconds(4.0f);
    ASSERT_FALSE(running.expired()) << "the running tutorial is kept";
    // Being alive is not enough: the controller must still hold this same tutorial and not a
    // second one.
    EXPECT_EQ(c->tutorial(), running.lock());
    EXPECT_TRUE(first.empty() && second.empty());
    // Near a corner of the 1080 by 1920 screen, so the touch is not aimed at the arrow.
    engine::testing::Tap(stage.host, {40, 1880});
    stage.host.Step(2);
    // Comparing whole vectors also proves that each callback ran exactly once.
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

// The last level number that shows the arrow: below the tutorial limit, or up to it in the paths
// and unblock kinds; the next level has none.
struct TutorialLimitCase {
    GameType kind;
    int lastWithArrow;
};

class TutorialLimitTest : public ::testing::TestWithParam<TutorialLimitCase> {};

TEST_P(TutorialLimitTest, TheArrowComesUpToTheKindsLimitOnly) {
    const TutorialLimitCase& c = GetParam();
    // Tries both sides of the limit: 10 and 11 for Maze, 11 and 12 for Paths.
    for (int level : {c.lastWithArrow, c.lastWithArrow + 1}) {
        SCOPED_TRACE(level);
        // A new stage for each level, since loaded scenes stay and FindComponent would return the
        // earlier level's controller.
        kind_test::KindStage stage;
        // The table's numbers are stated for a cycle of 11 levels; with another cycle they would
        // have to be worked out again.
        ASSERT_EQ(GameScripts::LevelTracker::LevelsCycle(), 11);
        ASSERT_TRUE(stage.Load(c.kind, level));
        stage.host.Step(10);
        Controller* controller = kind_test::KindStage::FindComponent<Controller>();
        ASSERT_NE(controller, nullptr);
        std::vector<bool> ended;
        controller->StartTutorialIfExist([&](bool r) { ended.push_back(r); });
        const bool shown = level == c.lastWithArrow;
        EXPECT_EQ(controller->tutorial() != nullptr, shown);
        // While the arrow shows, the list stays empty because nothing has touched the screen yet.
        EXPECT_EQ(ended, shown ? std::vector<bool>{} : std::vector<bool>{false}) << "no arrow answers at once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TutorialLimitTest,
    ::testing::Values(TutorialLimitCase{GameType::Differences, 10}, TutorialLimitCase{GameType::Equations, 10},
                      TutorialLimitCase{GameType::Figures, 10}, TutorialLimitCase{GameType::Maze, 10},
                      TutorialLimitCase{GameType::Paths, 11}, TutorialLimitCase{GameType::PathsSingle, 10},
                      TutorialLimitCase{GameType::Sort, 10}, TutorialLimitCase{GameType::SticksFigures, 10},
                      TutorialLimitCase{GameType::Unblock, 11}, TutorialLimitCase{GameType::Untangle, 10},
                      TutorialLimitCase{GameType::Weights, 10}),
    [](const auto& info) { return GameScripts::ToText(info.param.kind); });

}  // namespace
