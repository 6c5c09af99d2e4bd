// The progress line over its real template.
#include <gtest/gtest.h>

#include "shell/ui/line_progress_vc.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using Type = LineProgressVC::ProgressType;
using Fill = LineProgressVC::FillType;

namespace {

// A 600-unit bar with a resting right padding of 10.
struct Bar {
    // The progress line's anchors {0, 0} to {1, 1} stretch it over its parent, so resizing the
    // parent resizes the bar. The two fields are set before the first frame runs, so that frame
    // already sees the test's values.
    Bar() {
        canvas = uikit_test::MakeScreenCanvas();
        auto* area = app::ui::Area("Holder", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f});
        // 600 less the resting padding of 10 leaves the 590 units that the expected paddings are
        // worked out from.
        area->SetSizeDelta({600, 40});
        progress = app::ui::MakeLineProgress(area, "Progress", {0, 0}, {1, 1});
        progress->_rightMaskPadding = 10;
        progress->_animationTime = 0.5f;
        host.Step();
    }
    // The right side of the mask padding is its z component. A larger value hides more of the bar.
    float RightPadding() const { return progress->rectMask2D->padding().z; }
    std::string Label() const { return progress->_percentsLabel->text(); }
    // The padding that shows p percent of the 590-unit inner width.
    static float PaddingFor(float p) { return static_cast<float>(LineProgressVC::RightPaddingFor(590, 10, p)); }

    engine::testing::TestHost host;
    engine::Canvas* canvas = nullptr;
    LineProgressVC* progress = nullptr;
};

TEST(LineProgressTest, NothingMovesBeforeSetup) {
    Bar bar;
    // Without a Setup each form of the call returns false, with or without animation.
    EXPECT_FALSE(bar.progress->TryUpdateProgress(40.0f, false));
    EXPECT_FALSE(bar.progress->TryUpdateProgress(3, 4, false));
    EXPECT_FALSE(bar.progress->TryUpdateProgress(75, true));
    bar.host.Step(2);
    EXPECT_EQ(bar.RightPadding(), 0);
    EXPECT_EQ(bar.Label(), "0%");
    EXPECT_EQ(bar.progress->_currentNumberLabel->text(), "3");  // the numbers are written anyway
    EXPECT_EQ(bar.progress->_totalNumberLabel->text(), "4");
    // The value is remembered even though nothing was drawn: Percents() says 75 while the label
    // still reads "0%". Both 3 of 4 and the last call give 75.
    EXPECT_EQ(bar.progress->Percents(), 75);
}

TEST(LineProgressTest, SetupAppliesItsValueOnTheNextFrame) {
    Bar bar;
    bool finished = false;
    bar.progress->Setup(Type::Percents, Fill::FromLeftToRight, 30, [&finished] { finished = true; });
    // The callback has already run when Setup returns, a frame before the value is drawn.
    EXPECT_TRUE(finished);
    // With Type::Percents the current number's label object is switched off.
    EXPECT_FALSE(bar.progress->_currentNumberLabel->gameObject()->activeSelf());
    bar.host.Step();
    EXPECT_EQ(bar.Label(), "30%");
    // 30 percent leaves 70 percent of 590 hidden: 413 + 10 = 423.
    EXPECT_EQ(bar.RightPadding(), Bar::PaddingFor(30));
    // The marker's x is the negated padding, so it follows the edge of the fill.
    EXPECT_EQ(bar.progress->Marker()->anchoredPosition().x, -Bar::PaddingFor(30));
}

TEST(LineProgressTest, CurrentOfTotalIsClampedAndAnEmptyTotalShowsNothingFilled) {
    struct Case {
        int current, total, percents;
    };
    Bar bar;
    bar.progress->Setup(Type::Numbers, Fill::FromLeftToRight, 0, nullptr);
    // 6 of 12 gives 50. 13 of 12 is held at 100 and -1 of 12 at 0. A zero or negative total gives
    // 0 whatever the current number is, so 5 of 0 does not count as full.
    for (Case c : {Case{6, 12, 50}, Case{13, 12, 100}, Case{-1, 12, 0}, Case{5, 0, 0}, Case{0, 0, 0}, Case{3, -2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.total);
        // A total of zero or less is still an accepted update: the call returns true and redraws.
        // No frame runs before the checks, so an update without animation takes effect inside the
        // call.
        EXPECT_TRUE(bar.progress->TryUpdateProgress(c.current, c.total, false));
        EXPECT_EQ(bar.Label(), std::to_string(c.percents) + "%");
        EXPECT_EQ(bar.RightPadding(), Bar::PaddingFor(static_cast<float>(c.percents)));
    }
}

TEST(LineProgressTest, PaddingRunsFromTheWholeWidthToTheRestingPaddingAndBeyondUnclamped) {
    EXPECT_EQ(LineProgressVC::RightPaddingFor(590, 10, 0), 600);
    EXPECT_EQ(LineProgressVC::RightPaddingFor(590, 10, 100), 10);
    EXPECT_EQ(LineProgressVC::RightPaddingFor(590, 10, 33.3f), 404);  // ceiling of 403.53
    Bar bar;
    bar.progress->Setup(Type::Percents, Fill::FromLeftToRight, 0, nullptr);
    // The percentage is not limited here: 10 + 590 * (1 - 2.5) = -875, so the padding drops below
    // its resting value.
    bar.progress->TryUpdateProgress(250.0f, false);
    EXPECT_LT(bar.RightPadding(), 10);
    EXPECT_EQ(bar.Label(), "250%");
}

TEST(LineProgressTest, AnimatedUpdateCountsUpAfterItsDelay) {
    Bar bar;
    bar.progress->Setup(Type::Percents, Fill::FromLeftToRight, 0, nullptr);
    bar.host.Step();
    // The delay of 0.25 s and the animation time of 0.5 s put the end at 0.75 s. The checks fall
    // at 0.2 s (still waiting), 0.5 s (about half way) and 1 s (finished).
    bar.progress->SetDelayBeforeUpdate(0.25f);
    bar.progress->TryUpdateProgress(80.0f, true);
    bar.host.StepSeconds(0.2f);
    EXPECT_EQ(bar.Label(), "0%");
    bar.host.StepSeconds(0.3f);
    // std::stoi stops at the percent sign, so "37%" reads as 37.
    const int midway = std::stoi(bar.Label());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 80);
    EXPECT_GT(bar.RightPadding(), Bar::PaddingFor(80));
    bar.host.StepSeconds(0.5f);
    EXPECT_EQ(bar.Label(), "80%");
    EXPECT_EQ(bar.RightPadding(), Bar::PaddingFor(80));
    // The delay was used up: the next update starts at once.
    bar.progress->TryUpdateProgress(90.0f, true);
    // 0.1 s is shorter than the earlier delay of 0.25 s, so movement by now shows that the delay
    // was not applied again.
    bar.host.StepSeconds(0.1f);
    EXPECT_GT(std::stoi(bar.Label()), 80);
}

TEST(LineProgressTest, ResizingTheBarReappliesTheValueOnTheNextFrame) {
    Bar bar;
    bar.progress->Setup(Type::Percents, Fill::FromLeftToRight, 50, nullptr);
    bar.host.Step();
    // The parent shrinks from 600 to 300, which leaves an inner width of 290. Half of that plus
    // the resting 10 gives a padding of 155, without another call to set the value.
    static_cast<engine::RectTransform*>(bar.progress->transform()->parent())->SetSizeDelta({300, 40});
    bar.host.Step(2);
    EXPECT_EQ(bar.RightPadding(), static_cast<float>(LineProgressVC::RightPaddingFor(290, 10, 50)));
}

}  // namespace
