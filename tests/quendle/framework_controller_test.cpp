// The abstract controller through the test kind: completion once per level, the tutorial answer
// and the first-touch rule, routines ending with their scene, restart reloading clean.

#include <gtest/gtest.h>

#include <algorithm>

#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/singletons.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;
using Controller = GameScripts::Abstractions::AbstractGameController;

TestKindController* Game() {
    engine::GameObject* go = engine::GameObject::Find("TestKindGame");
    return go ? go->GetComponent<TestKindController>() : nullptr;
}

class ControllerFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    TestKindAssets assets;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    // The tracker, the rotation and the stored scene parameters are static and would carry over
    // from the test before, so they are reset before anything loads.
    void SetUp() override {
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        LevelRotationManager::SetAssetForTests(TestRotation());
        Controller::ClearStoredSceneParameters();
        RegisterTestKind();
        for (int n : {1, 2, 11, 12}) assets.WriteLevel(n, R"({"amountOfPlaces": 2, "slots": 1, "turns": 3})");
    }
    // The index counts from zero while level files count from one: 0, 1, 10 and 11 load the files
    // 1, 2, 11 and 12 written in SetUp. A failed load or camera fit gives null, which callers must
    // check.
    TestKindController* Load(int index) {
        if (!shell) shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Weights;
        if (!shell->LoadAndWait(host, loader, index, 60) || !shell->FitCamera()) return nullptr;
        host.Step(40);
        return Game();
    }
    void Unload() {
        (void)engine::SceneManager::UnloadSceneAsync(kSceneName);
        host.Step(2);
    }
    // One drag is enough, as the level has a single slot. The wait lets the completion reach the
    // shell.
    void Win(TestKindController* c) {
        engine::testing::Drag(host, engine::testing::WorldToScreen(c->pieces()[0]->transform()->position()),
                              engine::testing::WorldToScreen(c->slots()[0]->transform()->position()), 12);
        host.StepSeconds(1.2f);
    }
};

TEST_F(ControllerFixture, ALevelCompletesOnceWhateverComesAfterTheMatch) {
    TestKindController* c = Load(1);
    ASSERT_NE(c, nullptr);
    Win(c);
    ASSERT_EQ(shell->completions(), std::vector<bool>{true});
    c->TryCompleteLevel();
    c->TryCompleteLevel();
    host.StepSeconds(1.5f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("AbstractGameController : Match!"), 1u);
    const auto lines = host.LogLines();
    // Whole lines are compared here, so other lines that merely contain the word are not counted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("CompleteLevel")), 1);
    // The shrink-away ran once, whether the shell asked for it or not.
    c->HideBottomGameDraggableElements();
    EXPECT_EQ(host.LogCount("DisbalingItemsNotImplemented"), 2u);
}

TEST_F(ControllerFixture, TheTutorialAnswerComesAtOnceWithoutOneAndOnTheFirstTouchWithOne) {
    // Level 2: the kind builds no tutorial, so the shell hears false at once.
    TestKindController* c = Load(1);
    ASSERT_NE(c, nullptr);
    std::vector<bool> answers;
    // The answers are collected in a list, so a second call would show up as well as a wrong
    // value.
    c->StartTutorialIfExist([&](bool v) { answers.push_back(v); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    Unload();

    // Level 1: the arrow runs, scaled with the camera, until the first touch.
    answers.clear();
    c = Load(0);
    ASSERT_NE(c, nullptr);
    c->StartTutorialIfExist([&](bool v) { answers.push_back(v); });
    ASSERT_TRUE(c->tutorial());
    engine::GameObject* arrow = c->tutorial()->Finger();
    // The arrow grows with the camera's view to keep its size on the screen: an orthographic size
    // of 10 gives a scale of 2.
    EXPECT_NEAR(arrow->transform()->localScale().x, shell->camera()->orthographicSize() / 5, 1e-4f);
    host.StepSeconds(1);
    EXPECT_TRUE(answers.empty());
    engine::testing::Tap(host, {50, 1800});
    host.Step(2);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(ControllerFixture, TheFirstTouchEndsTheTutorialUpToTheTutorialLimitOnly) {
    for (int index : {10, 11}) {
        SCOPED_TRACE(index + 1);
        TestKindController* c = Load(index);
        ASSERT_NE(c, nullptr);
        // Makes the kind build a tutorial on both levels, which leaves the controller's own level
        // limit as the only thing that can tell level 11 from level 12.
        c->_tutorialBelowLevel = 99;
        bool ended = false;
        c->StartTutorialIfExist([&](bool) { ended = true; });
        engine::testing::Tap(host, {50, 1800});
        host.Step(2);
        EXPECT_EQ(ended, index + 1 <= LevelTracker::LevelsCycle());
        Unload();
    }
}

TEST_F(ControllerFixture, ATutorialEndsWithItsSceneAndARestartLoadsAFreshLevel) {
    TestKindController* c = Load(0);
    ASSERT_NE(c, nullptr);
    c->StartTutorialIfExist([](bool) {});
    host.StepSeconds(0.7f);
    // Held through a Ref, which turns false if the object is destroyed, so it can still be tested
    // after the scene has gone.
    engine::Ref<GameScripts::Coroutiner> runner = GameScripts::Coroutiner::Instance();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->ownedRoutineCount(), 1);
    // The level is won while the arrow's routine is still owned, so the unload has something to
    // clean up.
    Win(c);
    ASSERT_EQ(shell->completions().size(), 1u);

    // The shell's restart: the scene goes and the same level loads again.
    Unload();
    host.StepSeconds(2);
    ASSERT_TRUE(runner) << "the runner outlives the scene";
    EXPECT_EQ(runner->ownedRoutineCount(), 0);
    EXPECT_EQ(GameScripts::Coroutiner::Instance(), runner.get());
    c = Load(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(shell->loadCallbacks(), 2);
    EXPECT_FALSE(c->levelCompleted());
    EXPECT_TRUE(c->slots()[0]->IsEmpty());
    EXPECT_EQ(c->turnsLeft(), 3);
    for (const auto& p : c->pieces()) EXPECT_EQ(p->CurrentPlace(), p->DefaultPlace());
    // The picked flag is shared by all items and outlives a scene. Left set, it would keep the new
    // level's pieces from being picked.
    EXPECT_FALSE(GameScripts::Abstractions::AbstractItem::SomeItemIsAlreadyPicked());
    EXPECT_FALSE(Controller::StoredSceneParameters());
    Win(c);
    EXPECT_EQ(shell->completions().size(), 2u);
}

}  // namespace
