// The rank badge: its label, its fill and the fill animation with ticks and a burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rank_badge.h"
#include "engine/audio/audio.h"
#include "core/sound/sounds_manager.h"
#include "shell/ui/rank_vc.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;

namespace {

// A rank badge on a screen canvas, with a sound manager in the scene for its ticks. Sounds are
// observed through the audio system's history, so the tests need no hook in the badge itself.
struct Badge {
    Badge() {
        app::RegisterRankBadgeParts();
        engine::GameObject::Create("Sounds")->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>();
        canvas = uikit_test::MakeScreenCanvas();
        rank = app::MakeRankBadge(canvas->transform(), "Rank", {0.3f, 0.4f}, {0.7f, 0.6f});
        host.Step();
        // Emptied last, so that Ticks() counts from zero at the start of a test.
        engine::AudioSystem::ClearHistory();
    }
    std::string Label() const { return rank->_nameLabel->text(); }
    // Counts every sound in the history whatever its clip, so a test that uses it must not play
    // other sounds.
    size_t Ticks() const { return engine::AudioSystem::History().size(); }

    engine::testing::TestHost host;
    engine::Canvas* canvas = nullptr;
    RankVC* rank = nullptr;
};

TEST(RankVCTest, LabelShowsNameAndOrPercentByItsFlags) {
    Badge b;
    b.rank->Setup(nullptr, nullptr, "Novice", 37);
    EXPECT_EQ(b.Label(), "Novice 37%");
    // The fill is the percentage over 100, so 37 gives 0.37.
    EXPECT_FLOAT_EQ(b.rank->FillAmount(), 0.37f);
    // The three label switches rewrite the text inside the call. No frame is run between them and
    // the checks.
    b.rank->SetActiveOnlyPercents();
    EXPECT_EQ(b.Label(), "37%");
    b.rank->SetActiveOnlyName();
    EXPECT_EQ(b.Label(), "Novice");
    b.rank->SetActiveNameAndPercents();
    EXPECT_EQ(b.Label(), "Novice 37%");
    b.rank->Setup(nullptr, nullptr, "Expert");  // the short form shows the name alone
    EXPECT_EQ(b.Label(), "Expert");
}

TEST(RankVCTest, AnimatedSetUpShowsTheStartUntilPlayed) {
    Badge b;
    // The long form takes a start and an end value. With animation asked for, the badge rests at
    // the start, 40, until PlayAnimation.
    b.rank->Setup(nullptr, nullptr, "Novice", 40, 50, true, nullptr);
    EXPECT_EQ(b.Label(), "Novice 40%");
    EXPECT_FLOAT_EQ(b.rank->FillAmount(), 0.4f);
    b.rank->SetActiveOnlyPercents();
    EXPECT_EQ(b.Label(), "40%");  // relabelled with what the fill shows
    EXPECT_FLOAT_EQ(b.rank->FillAmount(), 0.4f);
    // Without animation the same values go straight to the end, 50.
    b.rank->Setup(nullptr, nullptr, "Novice", 40, 50, false, nullptr);
    EXPECT_FLOAT_EQ(b.rank->FillAmount(), 0.5f);
}

TEST(RankVCTest, FillCountsOnePercentPerTickAndThenCallsBack) {
    Badge b;
    std::vector<std::string> labels;
    int finished = 0;
    b.rank->_animationDuration = 1;
    b.rank->Setup(nullptr, nullptr, "Novice", 40, 50, true, [&finished] { ++finished; });
    // Leaves the name out, so that the labels compare as plain "40%", "41%" and so on.
    b.rank->SetActiveOnlyPercents();
    b.rank->PlayAnimation();
    EXPECT_TRUE(b.rank->_randomSpritesFillObjectAC->IsPlaying());
    labels.push_back(b.Label());
    // The loop is limited to 90 frames, so a callback that never comes fails the test instead of
    // hanging it. A label is stored only when it differs from the last one, so the list holds each
    // value once, in order.
    for (int frame = 0; frame < 90 && !finished; ++frame) {
        b.host.Step();
        if (labels.back() != b.Label()) labels.push_back(b.Label());
    }
    std::vector<std::string> expected;
    for (int p = 40; p <= 50; ++p) expected.push_back(std::to_string(p) + "%");
    EXPECT_EQ(labels, expected);
    // From 40 to 50 with both ends included makes eleven values, and each has its tick.
    EXPECT_EQ(b.Ticks(), 11u);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(b.rank->FillAmount(), 0.5f);
    EXPECT_NEAR(engine::Time::time(), 1.1f, 0.05f);  // 0.1 s after the last value
    EXPECT_FALSE(b.rank->_randomSpritesFillObjectAC->ParticleSystems().empty());
    b.host.StepSeconds(1.5f);  // the burst ends and can play again
    EXPECT_TRUE(b.rank->_randomSpritesFillObjectAC->ParticleSystems().empty());
}

TEST(RankVCTest, EqualEndsTickOnceAndReversedEndsCallBackAtOnce) {
    struct Case {
        int from, to;
        size_t ticks;
        bool finishedInTheCall;
    };
    // 60 to 60 still has one value to show, so it ticks once and finishes on a later frame. 70 to
    // 60 has none, so it is silent and calls back inside PlayAnimation.
    for (Case c : {Case{60, 60, 1, false}, Case{70, 60, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // A new badge for each case starts with an empty sound history.
        Badge b;
        int finished = 0;
        b.rank->Setup(nullptr, nullptr, "Novice", c.from, c.to, true, [&finished] { ++finished; });
        b.rank->PlayAnimation();
        EXPECT_EQ(finished == 1, c.finishedInTheCall);
        b.host.Step(2);
        // Still one after two more frames: the reversed case does not call back again.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(b.Ticks(), c.ticks);
    }
}

TEST(RankVCTest, SwitchedOffAnimationDoesNothing) {
    Badge b;
    int finished = 0;
    b.rank->Setup(nullptr, nullptr, "Novice", 10, 20, true, [&finished] { ++finished; });
    b.rank->SetEnablePlayAnimation(false);
    b.rank->PlayAnimation();
    b.host.StepSeconds(2);
    // With playing switched off the callback does not come at all, so code waiting for it would
    // wait on.
    EXPECT_EQ(finished, 0);
    // The badge stays at the start value and does not jump to 20.
    EXPECT_EQ(b.Label(), "Novice 10%");
    EXPECT_FALSE(b.rank->_randomSpritesFillObjectAC->gameObject()->activeSelf());
}

}  // namespace
