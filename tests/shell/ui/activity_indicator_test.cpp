// The shell's busy indicator: the heart's frames, the time-out and the touch blocker.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/activity_indicator.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using ui_test::MakeRect;

namespace {

// Runs the busy indicator in a small hand-built scene and reads its state back after stepping the
// test clock. SetUp wires a background, a container and a heart image to the component with short,
// known timings, then hides it so that a test begins with its own Show. The expected moments
// follow from those timings: 0.2 s to pop in, 0.25 s to pop out, a 3 s default time-out and 8
// frames in a 1 s loop.
struct ActivityIndicatorFixture : ::testing::Test {
    engine::testing::TestHost host;
    Shell::ActivityIndicator* indicator = nullptr;
    Image* background = nullptr;
    Image* heart = nullptr;
    std::vector<SpritePtr> frames;

    void SetUp() override {
        // FrameShown tells frames apart by pointer, so the eight sprites must be separate objects.
        for (int i = 0; i < 8; ++i) frames.push_back(std::make_shared<Sprite>());
        BuildDeferred([&] {
            RectTransform* root = MakeRect("Indicator", ui_test::MakeCanvas()->transform(), {});
            background = MakeRect("Background", root, {1080, 1920})->gameObject()->AddComponent<Image>();
            RectTransform* container = MakeRect("Container", root, {200, 200});
            heart = MakeRect("Heart", container, {100, 100})->gameObject()->AddComponent<Image>();
            indicator = root->gameObject()->AddComponent<Shell::ActivityIndicator>();
            indicator->_backgroundImage = background;
            indicator->_container = container;
            indicator->_heart = static_cast<RectTransform*>(heart->transform());
            indicator->_heartAnimation = frames;
            indicator->_heartAnimationTime = 1;
            indicator->_defaultTimeout = 3;
            indicator->_showUpAnimationTime = 0.2f;
            indicator->_hideAnimationTime = 0.25f;
        });
        indicator->gameObject()->SetActive(false);
    }
    bool Active() const { return indicator->gameObject()->activeSelf(); }
    // Gives the index of the heart's sprite in the list, or -1 when it shows none of them.
    int FrameShown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (heart->sprite() == frames[i]) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ActivityIndicatorFixture, TheHeartPlaysEachFrameForItsShareOfTheLoop) {
    indicator->Show(true, 0);
    EXPECT_FLOAT_EQ(indicator->timeout(), 3);
    EXPECT_TRUE(background->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(indicator->_container->localScale().x, 0);
    // The loop starts after the 0.2 s pop-in, and 0.06 s more lands near the middle of frame 0's
    // 0.125 s share. Steps of 0.125 s then stay clear of the frame edges.
    host.StepSeconds(0.2f + 0.06f);  // popped in; frame 0
    EXPECT_NEAR(indicator->_container->localScale().x, 1, 1e-3);
    std::vector<int> seen;
    for (int k = 0; k < 10; ++k) {
        seen.push_back(FrameShown());
        host.StepSeconds(0.125f);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));  // the loop starts again
}

TEST_F(ActivityIndicatorFixture, TheTimeOutHidesAndHideCancelsIt) {
    indicator->Show(false, 0);  // default time-out, no touch blocker
    EXPECT_FALSE(background->gameObject()->activeSelf());
    host.StepSeconds(1);
    indicator->Show(true, 10);  // shown: ignored, the time-out is not restarted
    EXPECT_FLOAT_EQ(indicator->timeout(), 3);
    // 3.3 s after the first Show: past the 3 s time-out plus the 0.25 s pop-out.
    host.StepSeconds(2.3f);
    EXPECT_FALSE(Active());

    indicator->Show(true, 1);
    host.StepSeconds(0.5f);
    indicator->Hide();
    EXPECT_FALSE(background->gameObject()->activeSelf());  // off while the body pops out
    EXPECT_TRUE(Active());
    host.StepSeconds(0.3f);
    EXPECT_FALSE(Active());
    indicator->Show(true, 5);
    // The earlier 1 s time-out would have run out about 0.2 s into this show, since 0.5 + 0.3 s
    // had already passed.
    host.StepSeconds(1.5f);  // past the first show's time-out: it was cancelled
    EXPECT_TRUE(Active());
}

TEST_F(ActivityIndicatorFixture, WithoutFramesTheLoopEndsWithALogLine) {
    indicator->_heartAnimation.clear();
    indicator->Show(true, 2);
    host.StepSeconds(0.5f);
    EXPECT_TRUE(host.LogContains("ActivityIndicator : no heart frames to play"));
    EXPECT_TRUE(Active());  // the indicator itself still works
    // 2.3 s in total covers the 2 s time-out and the 0.25 s pop-out.
    host.StepSeconds(1.8f);
    EXPECT_FALSE(Active());
}

}  // namespace
