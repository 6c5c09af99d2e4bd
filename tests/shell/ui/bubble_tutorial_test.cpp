// The first-level bubbles over the toolbar, and the like-button bubble.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tutorial_parts.h"
#include "engine/platform/prefs.h"
#include "shell/ui/first_level_tutorial.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::testing::Tap;

namespace {

// Runs the first-level bubbles and the like-button bubble on a game screen built by hand, with
// saved preferences kept in a file. Build makes the game data and the tutorial with short delays
// and known texts. Restart drops the scene and builds it again over the same preferences, which is
// how the tests tell "once an install" from "once a run". After it, pointers to the old bubbles
// must not be used; data and tutorial are set anew.
class BubbleTutorialTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    void TearDown() override { LogicGameAssets::Clear(); }

    // The game screen's part: three toolbar bubbles and the like bubble.
    void Build() {
        // The tutorial's parts are registered before the tutorial is added.
        app::RegisterTutorialParts();
        data = uikit_test::StartGameData(screen.host());
        tutorial = app::AddFirstLevelTutorial(screen.canvas()->transform());
        tutorial->_delayBetweenShowBubbles = 1;
        tutorial->_delayBetweenBubbles = 2;
        for (const char* key : {"kPause", "kRules", "kMainMenu"})
            tutorial->_bubblesProperties.push_back({screen.canvas()->transform(), 0, key, {0, 600}});
        tutorial->_likeBtnTutorialBubblesProperties = {screen.canvas()->transform(), 1, "kDidYouLikeGame", {0, -600}};
        tutorial->_thanksTextAnchoredPoition = {0, 10};
    }
    void Restart() {
        LogicGameAssets::Clear();
        screen.Restart();
        Build();
    }
    // Which toolbar bubbles are shown, as their indexes.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        const auto& bubbles = tutorial->Bubbles();
        // An entry can be empty once its bubble has been removed, so it is tested before use.
        for (size_t i = 0; i < bubbles.size(); ++i)
            if (bubbles[i] && bubbles[i]->gameObject()->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    bool AnyBubbleLeft() const {
        for (const auto& b : tutorial->Bubbles())
            if (b) return true;
        return false;
    }

    // File-backed preferences let a flag set before Restart be read after it.
    uikit_test::Screen screen{{.filePrefs = true}};
    GameDataManager* data = nullptr;
    FirstLevelTutorialControler* tutorial = nullptr;
};

TEST_F(BubbleTutorialTest, BubblesCycleOneAtATimeAfterTheFirstDelay) {
    tutorial->TryRun();
    EXPECT_TRUE(screen.host().LogContains("FirstLevelTutorialControler : TryRun"));
    ASSERT_EQ(tutorial->Bubbles().size(), 3u);
    EXPECT_EQ(tutorial->Bubbles()[1]->_messageLabel->text(), "kRules");
    std::vector<std::vector<int>> seen;
    for (float t : {0.9f, 1.1f, 3.1f, 5.1f, 7.1f}) {
        // The times are points on the engine clock, not intervals, so rounding to whole frames
        // does not add up over the loop.
        screen.host().StepSeconds(t - engine::Time::time());
        seen.push_back(Shown());
    }
    // Nothing shows until the first delay of 1 s is over, then the bubble changes every 2 s: 0 at
    // 1 s, 1 at 3 s, 2 at 5 s, and 0 again at 7 s.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{}, {0}, {1}, {2}, {0}}));
    Tap(screen.host(), {540, 100});
    screen.host().Step();
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_FALSE(AnyBubbleLeft());
}

TEST_F(BubbleTutorialTest, APressDuringTheFirstDelayRemovesTheBubblesBeforeAnyShows) {
    tutorial->TryRun();
    screen.host().StepSeconds(0.5f);
    Tap(screen.host(), {540, 100});
    // 2.5 s in total, well past the 1 s at which the first bubble would have appeared.
    screen.host().StepSeconds(2);
    EXPECT_FALSE(AnyBubbleLeft());
}

TEST_F(BubbleTutorialTest, ShownOnceAnInstallUntilALevelIsComplete) {
    tutorial->TryRun();
    EXPECT_EQ(tutorial->Bubbles().size(), 3u);
    Restart();  // left unsolved: the bubbles come back
    tutorial->TryRun();
    EXPECT_EQ(tutorial->Bubbles().size(), 3u);
    // Ends the tutorial for good: the completed flag is still set after the restart below, so no
    // bubbles are built.
    tutorial->DontRunMore();
    EXPECT_TRUE(FirstLevelTutorialControler::FirstLevelTutorialIsCompleted());
    Restart();
    tutorial->TryRun();
    EXPECT_TRUE(tutorial->Bubbles().empty());
    EXPECT_FALSE(tutorial->IsRunning());
}

TEST_F(BubbleTutorialTest, NoBubblesOnceALevelIsCompleteEvenWithTheFlagUnset) {
    // A completed level is enough by itself; the tutorial's own flag has not been set here.
    data->SetLogicGameComplete(LogicGameType::Puzzle, 0);
    tutorial->TryRun();
    EXPECT_TRUE(tutorial->Bubbles().empty());
}

TEST_F(BubbleTutorialTest, LikeBubbleShowsOnceAnInstallSurvivesPressesAndSwapsItsText) {
    // A text change with no like bubble does nothing and does not create one.
    tutorial->TryChangeLikeBtnTutorialBubbleText("kYes");  // before it exists: nothing
    screen.host().Step();
    EXPECT_EQ(tutorial->LikeBtnTutorialBubble(), nullptr);

    tutorial->TryRunLikeBtnTutorial();
    EXPECT_TRUE(screen.host().LogContains("TryRunLikeBtnTutorial : TryRunLikeBtnTutorial True"));
    TutorialBubbleVC* like = tutorial->LikeBtnTutorialBubble();
    ASSERT_NE(like, nullptr);
    EXPECT_TRUE(like->gameObject()->activeSelf());
    EXPECT_EQ(like->_messageLabel->text(), "kDidYouLikeGame");
    Tap(screen.host(), {540, 100});
    EXPECT_TRUE(tutorial->LikeBtnTutorialBubble());  // presses stop nothing

    tutorial->TryChangeLikeBtnTutorialBubbleText("kYes");
    // The change shrinks the message, swaps the text and grows it again. At 0.1 s the old text
    // still shows; by 0.5 s the new one is in place at full size.
    screen.host().StepSeconds(0.1f);
    EXPECT_EQ(like->_messageLabel->text(), "kDidYouLikeGame");  // shrinking first
    screen.host().StepSeconds(0.4f);
    EXPECT_EQ(like->_messageLabel->text(), "kYes");
    // The new text also moves to the position set in _thanksTextAnchoredPoition.
    EXPECT_EQ(like->_messageLabel->rectTransform()->anchoredPosition(), (engine::Vector2{0, 10}));
    EXPECT_NEAR(like->MessageGo()->transform()->localScale().x, 1, 1e-3f);

    engine::PlayerPrefs::Save();  // the flag itself is not written at once; a later save takes it
    Restart();
    tutorial->TryRunLikeBtnTutorial();
    EXPECT_TRUE(screen.host().LogContains("TryRunLikeBtnTutorial : TryRunLikeBtnTutorial False"));
    EXPECT_EQ(tutorial->LikeBtnTutorialBubble(), nullptr);
}

TEST(TutorialBubbleVCTest, SpriteIdIsClampedIntoTheList) {
    engine::testing::TestHost host;
    app::RegisterTutorialParts();
    auto* canvas = uikit_test::MakeScreenCanvas();
    auto* bubble = engine::InstantiateAs<TutorialBubbleVC>(engine::Template{app::kTutorialBubbleTemplate},
                                                           canvas->transform());
    // The cases below index up to 5, so a shorter list must stop the test here.
    ASSERT_EQ(bubble->_bubbleSprites.size(), 6u);
    struct Case {
        int id;
        size_t shown;
    };
    // With six sprites the valid ids are 0 to 5: -3 is raised to 0 and 7 is lowered to 5.
    for (Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{7, 5}}) {
        bubble->Setup(c.id, "text", {5, 6}, {300, 100});
        EXPECT_EQ(bubble->_img->sprite(), bubble->_bubbleSprites[c.shown]) << c.id;
    }
    EXPECT_EQ(static_cast<engine::RectTransform*>(bubble->transform())->anchoredPosition(), (engine::Vector2{5, 6}));
}

}  // namespace
