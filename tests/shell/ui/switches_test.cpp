// Switches and settings rows, tapped.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/ui/switch_control.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::Color;
using engine::testing::Tap;
using engine::testing::CenterOf;

namespace {

// Compares all four channels, alpha included, with a tolerance. It is for colours reached through
// an animation, where exact equality would be too strict.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// A switch in the middle of a screen canvas, with a listener that records each state it raises.
// Taps go through the host's input, so they take the same way as a user's.
struct SwitchScreen {
    SwitchScreen() {
        canvas = uikit_test::MakeScreenCanvas();
        control = app::ui::MakeSwitch(canvas->transform(), "Switch", {0.5f, 0.5f});
        control->SwitchDidChangeState.Add([this](bool isOn, SwitchControl*) { events.push_back(isOn); });
        host.Step();
    }
    // The background picture is on the switch's own object, while the knob's is on the separate
    // _knob object.
    engine::Image* Bg() { return control->gameObject()->GetComponent<engine::Image>(); }
    engine::Image* Knob() { return control->_knob->gameObject()->GetComponent<engine::Image>(); }
    void TapSwitch() { Tap(host, CenterOf(static_cast<engine::RectTransform*>(control->transform()))); }

    engine::testing::TestHost host;
    engine::Canvas* canvas = nullptr;
    SwitchControl* control = nullptr;
    std::vector<bool> events;
};

TEST(SwitchControlTest, TapTogglesAndRaisesTheNewStateUnlessTurningOffIsLocked) {
    struct Case {
        bool startOn;
        bool locked;
        bool endOn;
        std::vector<bool> events;
    };
    // The lock concerns one direction. A locked switch that is on ignores the tap and raises
    // nothing, but a locked switch that is off can still be turned on.
    for (const Case& c : {Case{false, false, true, {true}}, Case{true, false, false, {false}},
                          Case{true, true, true, {}}, Case{false, true, true, {true}}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.startOn << " locked " << c.locked);
        SwitchScreen s;
        s.control->_disableTurnOffOnTap = c.locked;
        // SetOn raises no event, so the list holds only what the tap caused.
        s.control->SetOn(c.startOn, false);
        s.TapSwitch();
        EXPECT_EQ(s.control->IsOn(), c.endOn);
        // The state and the event are there right after the tap. The knob and the colour follow
        // during the 0.3 s below.
        EXPECT_EQ(s.events, c.events);
        s.host.StepSeconds(0.3f);
        // The knob must end exactly on its resting position, so no tolerance is used.
        EXPECT_EQ(s.control->_knob->anchoredPosition().x, c.endOn ? s.control->_posOnX : s.control->_posOffX);
        EXPECT_TRUE(Near(s.Bg()->color(), c.endOn ? s.control->_colorOn : s.control->_colorOff));
    }
}

TEST(SwitchControlTest, SetOnRedrawsAtOnceWithoutAnEvent) {
    SwitchScreen s;
    s.control->SetOn(true, false);
    // No frame has run since SetOn: without animation the knob and the colour are placed inside
    // the call.
    EXPECT_EQ(s.control->_knob->anchoredPosition().x, s.control->_posOnX);
    EXPECT_EQ(s.Bg()->color(), s.control->_colorOn);
    EXPECT_TRUE(s.events.empty());
}

TEST(SwitchControlTest, ColourGoesToTheKnobOnlyForKnob) {
    for (auto target : {SwitchControl::ChangeColor::None, SwitchControl::ChangeColor::BG,
                        SwitchControl::ChangeColor::Knob}) {
        SwitchScreen s;
        s.control->_changeColor = target;
        s.control->SetOn(true, false);
        // None colours the background just as BG does. Only Knob sends the colour to the knob, and
        // then the background does not get it.
        const bool knob = target == SwitchControl::ChangeColor::Knob;
        // Compares two truth values, so the check also fails when the knob takes the colour
        // without being the target. The number names the case in the message, as a scoped enum
        // does not print by itself.
        EXPECT_EQ(s.Knob()->color() == s.control->_colorOn, knob) << static_cast<int>(target);
        EXPECT_EQ(s.Bg()->color() == s.control->_colorOn, !knob) << static_cast<int>(target);
    }
}

TEST(SwitchControlTest, BackgroundPicturesSwapByAlpha) {
    SwitchScreen s;
    // Makes a picture that covers the whole switch. On and Off therefore lie on top of each other,
    // and their alpha decides which one is seen.
    auto picture = [&](const char* name) {
        auto* rt = app::ui::Area(name, s.control->transform(), {0, 0}, {1, 1});
        rt->gameObject()->AddComponent<engine::Image>();
        return rt;
    };
    s.control->_bgOn = picture("On");
    s.control->_bgOff = picture("Off");
    s.control->_animationType = SwitchControl::AnimationType::ChangeBGImage;
    auto alpha = [](engine::RectTransform* rt) { return rt->gameObject()->GetComponent<engine::Image>()->color().a; };
    s.control->SetOn(false, false);
    s.host.Step();
    EXPECT_EQ(alpha(s.control->_bgOn.get()), 0);
    EXPECT_EQ(alpha(s.control->_bgOff.get()), 1);
    s.control->Switch();
    // 0.1 s falls inside the animation, so the On picture must be partly transparent. Another 0.2
    // s brings both pictures to their exact end values.
    s.host.StepSeconds(0.1f);
    EXPECT_GT(alpha(s.control->_bgOn.get()), 0);
    EXPECT_LT(alpha(s.control->_bgOn.get()), 1);
    s.host.StepSeconds(0.2f);
    EXPECT_EQ(alpha(s.control->_bgOn.get()), 1);
    EXPECT_EQ(alpha(s.control->_bgOff.get()), 0);
}

TEST(ImageSwitchControlTest, OffPictureFadesOverTheOnPicture) {
    engine::testing::TestHost host;
    auto* canvas = uikit_test::MakeScreenCanvas();
    auto* rt = app::ui::Area("Switch", canvas->transform(), {0.4f, 0.45f}, {0.6f, 0.55f});
    rt->gameObject()->AddComponent<engine::Image>();
    rt->gameObject()->AddComponent<engine::Button>();
    auto* control = rt->gameObject()->AddComponent<ImageSwitchControl>();
    auto* on = app::ui::Area("On", rt, {0, 0}, {1, 1});
    auto* off = app::ui::Area("Off", rt, {0, 0}, {1, 1});
    // Off covers the whole switch, so it is taken out of ray casts and leaves the tap to the
    // button beneath it.
    off->gameObject()->AddComponent<engine::Image>()->SetRaycastTarget(false);
    control->_imageOn = on;
    control->_imageOff = off;
    // With this set, the On object is inactive while the switch is off, not merely covered.
    control->_hideImageONWhenSwitchedToOFF = true;
    std::vector<bool> events;
    control->SwitchDidChangeState.Add([&events](bool isOn, ImageSwitchControl*) { events.push_back(isOn); });
    host.Step();
    control->SetOn(false, false);
    EXPECT_FALSE(on->gameObject()->activeSelf());
    EXPECT_EQ(off->gameObject()->GetComponent<engine::Image>()->color().a, 1);
    Tap(host, CenterOf(rt));
    EXPECT_EQ(events, std::vector<bool>{true});
    // On is active again straight after the tap, before the fade is over, so that it can show
    // through as Off becomes transparent.
    EXPECT_TRUE(on->gameObject()->activeSelf());
    host.StepSeconds(0.3f);
    EXPECT_EQ(off->gameObject()->GetComponent<engine::Image>()->color().a, 0);
}

TEST(SettingsCellTest, RowTapsReachWhicheverOfSwitchAndPictureButtonIsActive) {
    struct Case {
        bool switchActive;
        bool pictureActive;
    };
    // With both active, one tap on the row reaches both of them. A control whose object is
    // inactive is left alone.
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.switchActive << c.pictureActive);
        engine::testing::TestHost host;
        auto* canvas = uikit_test::MakeScreenCanvas();
        auto* row = app::ui::Area("Row", canvas->transform(), {0, 0.45f}, {1, 0.55f});
        row->gameObject()->AddComponent<engine::Image>();
        row->gameObject()->AddComponent<engine::Button>();
        auto* cell = row->gameObject()->AddComponent<SettingsCellVC>();
        SwitchControl* control = app::ui::MakeSwitch(row, "Switch", {0.9f, 0.5f});
        control->_disableTurnOffOnTap = true;  // the row ignores it
        // Begins switched on, because turning off is the direction that the lock would stop if the
        // switch were tapped itself.
        control->SetOn(true, false);
        engine::Button* picture = app::ui::MakeButton(row, "Picture", "", {0.7f, 0.2f}, {0.8f, 0.8f});
        int pictureClicks = 0;
        picture->onClick.AddListener([&pictureClicks] { ++pictureClicks; });
        control->gameObject()->SetActive(c.switchActive);
        picture->gameObject()->SetActive(c.pictureActive);
        cell->_switchControl = control;
        cell->_imageControl = picture;
        host.Step();
        // The switch and the picture are in the right half of the row, so a point 400 to the left
        // of the centre touches the row alone.
        Tap(host, CenterOf(row) - engine::Vector2{400, 0});  // on the row, away from both
        // An active switch has been turned off by the tap. An inactive one is still on.
        EXPECT_EQ(control->IsOn(), !c.switchActive);
        EXPECT_EQ(pictureClicks, c.pictureActive ? 1 : 0);
    }
}

}  // namespace
