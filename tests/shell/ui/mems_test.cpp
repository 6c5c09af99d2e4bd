// The reacting character.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "app/mems.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "engine/platform/application.h"
#include "shell/ui/mems_ac.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::testing::CenterOf;
using engine::testing::Tap;

namespace {

// The tests drive the reacting character through its real animator, stepping frames and reading
// what the picture, button and animator show. A reaction begins in PlayRandomMem, which writes an
// index to the "good" or "bad" animator parameter; the animator then enters the matching state,
// and the picture becomes visible and tappable. When the clip ends or the picture is tapped, the
// state returns to "None" and the parameters to -1. The character is built in the constructor and
// stepped once, so a test starts from the idle state.
struct Character {
    Character() {
        canvas = uikit_test::MakeScreenCanvas();
        // The two corners average to {0.5, 0.5}, which puts the character where the screenshot
        // test reads its pixel.
        mems = app::MakeMems(canvas->transform(), {0.3f, 0.4f}, {0.7f, 0.6f});
        animator = mems->_animator.get();
        host.Step();
    }
    bool Showing() const { return mems->_image->enabled(); }
    bool Usable() const { return mems->_btn->interactable(); }
    const std::string& State() const { return animator->currentStateName(); }
    // Euler angles may be reported as 270 instead of -90. The remainder folds them into the range
    // from -180 to 180, so 270 becomes 270 - 360 = -90.
    float Tilt() const { return static_cast<float>(std::remainder(mems->transform()->localEulerAngles().x, 360.0)); }

    // The host is a member, so it is already running when the constructor body builds the canvas.
    // The pointers below it own nothing.
    engine::testing::TestHost host;
    engine::Canvas* canvas = nullptr;
    MemsAC* mems = nullptr;
    engine::Animator* animator = nullptr;
};

struct KindCase {
    MemsAC::MemType type;
    const char* key;
    const char* otherKey;
    // The picked index is appended to this prefix to form the state's name, so pick 1 of the good
    // kind is "Good1".
    const char* statePrefix;
};

class MemsKindTest : public ::testing::TestWithParam<KindCase> {};

}  // namespace

TEST_P(MemsKindTest, ReactionFlipsInMirrorsTheAnimatedSpriteAndEndsHidden) {
    const KindCase& k = GetParam();
    Character c;
    EXPECT_EQ(c.State(), "None");
    EXPECT_FALSE(c.Showing());
    EXPECT_FALSE(c.Usable());

    c.mems->PlayRandomMem(k.type);
    EXPECT_NEAR(c.Tilt(), -90, 0.01f) << "edge-on at first";
    // The pick is random, so both indices are accepted here and the value is kept to predict the
    // state's name. The other kind must stay at -1, its idle value, or two reactions would
    // compete.
    const int pick = c.animator->GetInteger(k.key);
    EXPECT_TRUE(pick == 0 || pick == 1) << pick;
    EXPECT_EQ(c.animator->GetInteger(k.otherKey), -1);
    EXPECT_FALSE(c.Showing()) << "shown only after a physics step";

    c.host.Step(3);
    EXPECT_EQ(c.State(), k.statePrefix + std::to_string(pick));
    EXPECT_TRUE(c.Showing());
    EXPECT_TRUE(c.Usable());

    std::set<const engine::Sprite*> seen;
    int frames = 0;
    // The limit of 120 frames keeps a stuck animator from hanging the test; the state check after
    // the loop fails instead.
    while (c.State() != "None" && frames++ < 120) {
        // The clip animates the sprite renderer, and the visible image has to copy it within the
        // same frame.
        EXPECT_EQ(c.mems->_image->sprite(), c.mems->_spriteRenderer->sprite());
        seen.insert(c.mems->_image->sprite().get());
        c.host.Step();
    }
    EXPECT_GE(seen.size(), 2u) << "the picture follows the clip's frames";
    EXPECT_NEAR(c.Tilt(), 0, 0.01f) << "flipped in after the show time";
    EXPECT_EQ(c.State(), "None");
    EXPECT_FALSE(c.Showing());
    EXPECT_FALSE(c.Usable());
    // Both parameters must be back at -1, since an index left behind could send the animator into
    // the reaction again.
    EXPECT_EQ(c.animator->GetInteger("good"), -1);
    EXPECT_EQ(c.animator->GetInteger("bad"), -1);
    c.host.Step(30);
    EXPECT_EQ(c.State(), "None") << "the reaction does not start again";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemsKindTest,
                         ::testing::Values(KindCase{MemsAC::MemType::Good, "good", "bad", "Good"},
                                           KindCase{MemsAC::MemType::Bad, "bad", "good", "Bad"}));

// With no clips there is no range to draw from, and the parameter becomes 0, not the idle -1. It
// is set at once, so no frame is stepped before the check.
TEST(MemsACTest, EmptyClipListOfTheKindSelectsReactionZero) {
    Character c;
    c.mems->_badAnimations.clear();
    c.mems->PlayRandomMem(MemsAC::MemType::Bad);
    EXPECT_EQ(c.animator->GetInteger("bad"), 0);
}

TEST(MemsACTest, TapOnThePlayingPictureCutsTheReactionShort) {
    Character c;
    auto* rect = static_cast<engine::RectTransform*>(c.mems->transform());
    c.mems->PlayRandomMem(MemsAC::MemType::Good);
    c.host.StepSeconds(0.4f);  // flipped in, the clip lasts about 0.67 s
    // Without this check the test would also pass if the clip had already ended by itself before
    // the tap.
    ASSERT_NE(c.State(), "None");
    Tap(c.host, CenterOf(rect));
    c.host.Step(2);
    EXPECT_EQ(c.State(), "None");
    EXPECT_FALSE(c.Showing());
    EXPECT_FALSE(c.Usable());
    EXPECT_EQ(c.animator->GetInteger("good"), -1);
}

// With the editor flag on, the switch starts a bad reaction and resets itself. With it off, the
// switch stays set and nothing plays.
TEST(MemsACTest, TestSwitchPlaysOnceOnlyInDevelopmentBuilds) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        Character c;
        engine::Application::SetEditor(editor);
        c.mems->_testMemType = MemsAC::MemType::Bad;
        c.mems->_testMem = true;
        c.host.Step(3);
        // The editor flag is static, so it is put back before the checks and does not leak into
        // the next round or test.
        engine::Application::SetEditor(false);
        EXPECT_EQ(c.mems->_testMem, !editor);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that accepts both "Bad0" and "Bad1".
        EXPECT_EQ(c.State().rfind("Bad", 0) == 0, editor) << c.State();
    }
}

TEST(MemsACTest, PictureShowsTheCharacterOnlyWhileItReacts) {
    Character c;
    engine::RenderSystem::Get();
    const std::filesystem::path out = uikit_test::ShotsDir(c.host);
    // Draws the current frame to a PNG and reads back its middle pixel, so the check covers the
    // rendered result and not just component flags.
    auto centre = [&c, &out](const std::string& name) {
        engine::RenderSystem::Get().Build();
        const std::string file = (out / ("mems_" + name + ".png")).string();
        EXPECT_TRUE(engine::sdl::SaveScreenshotPng(file));
        auto picture = engine::LoadTextureFile(file);
        return picture ? picture->GetPixel(picture->width / 2, picture->height / 2) : engine::Color32{};
    };
    c.mems->PlayRandomMem(MemsAC::MemType::Good);
    c.host.StepSeconds(0.4f);
    engine::Color32 face = centre("good");
    // High red and green with low blue describe a yellow face.
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 150);
    EXPECT_LT(face.b, 120);
    // 0.4 s plus 1 s is well past the clip's length of about 0.67 s.
    c.host.StepSeconds(1);
    ASSERT_EQ(c.State(), "None");
    engine::Color32 after = centre("after");
    // The three limits are negated together, because the background may well satisfy one or two of
    // them.
    EXPECT_FALSE(after.r > 200 && after.g > 150 && after.b < 120) << "hidden once the reaction ended";
}
