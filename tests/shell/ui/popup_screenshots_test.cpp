// Every shell popup drawn offscreen at phone and tablet sizes. UIKIT_SCREENSHOT_DIR=docs/screenshots
// keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "shell/ui/all_levels_complete_popup_vc.h"
#include "shell/ui/info_popup_vc.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/pause_popup_vc.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;

namespace {

// Each popup is opened on a fresh screen, drawn to a PNG and read back, so that a few pixels and
// rectangles can be checked. Shots supplies the popups as a table of names and opening functions,
// and the test runs that table once per screen size. Control goes from building the screen and its
// backdrop to opening the popup, waiting for it to show, rendering, saving and measuring. The wait
// must come before the render, or the picture would catch the popup halfway in.
struct PopupShot {
    const char* name;
    std::function<Kestrova::BasePopupVC*(Kestrova::PopupsController&)> open;
};

// Nothing is tapped in these shots, so the callbacks are null. The functions capture nothing and
// take the controller as an argument, which lets one table serve a new screen each time.
std::vector<PopupShot> Shots() {
    using T = PausePopupVC::SwitchType;
    return {
        {"like", [](Kestrova::PopupsController& c) {
             // The message and info set-ups return the popup they are given and are not followed
             // by a Show call here, unlike the pause, rules and all-levels popups.
             return MessagePopupExtensions::SetupLikeGamePopup(c.Create<MessagePopupVC>(), nullptr, nullptr);
         }},
        {"next_level", [](Kestrova::PopupsController& c) {
             return MessagePopupExtensions::SetupWantToGoToNextLevelPopup(c.Create<MessagePopupVC>(), nullptr);
         }},
        {"reset_progress", [](Kestrova::PopupsController& c) {
             return MessagePopupExtensions::SetupWantToResetYourProgressPopup(c.Create<MessagePopupVC>(), nullptr);
         }},
        {"sign_in", [](Kestrova::PopupsController& c) {
             return MessagePopupExtensions::SetupSignInPopup(c.Create<MessagePopupVC>(), nullptr);
         }},
        {"no_internet", [](Kestrova::PopupsController& c) {
             return InfoPopupExtensions::SetupNoInternetPopup(c.Create<InfoPopupVC>());
         }},
        {"info", [](Kestrova::PopupsController& c) {
             return InfoPopupExtensions::SetupAdForSkipLevelNotLoadedPopup(c.Create<InfoPopupVC>());
         }},
        {"info_ad", [](Kestrova::PopupsController& c) {
             return InfoPopupExtensions::SetupTextBeforeShowRewardedAdPopup(
                 c.Create<InfoPopupVC>(), LocalizedText::T("kWantToGoToNextLevel"), nullptr);
         }},
        {"pause", [](Kestrova::PopupsController& c) {
             auto* p = c.Create<PausePopupVC>();
             // The switches are given mixed values so that the on and off looks both appear in one
             // picture.
             p->Setup({{T::Sounds, true}, {T::Music, false}, {T::Vibration, true}}, nullptr, nullptr, nullptr);
             p->Show(nullptr);
             return p;
         }},
        {"rules", [](Kestrova::PopupsController& c) {
             auto* p = c.Create<LogicGameRulesPopupVC>();
             // Two texts at different heights, 120 units apart, so they can be told from each
             // other in the picture.
             p->Setup(std::vector<LogicGameRulesPopupVC::RuleText>{{"kDidYouLikeGame", {0, -200}},
                                                                    {"kSkipLevelError", {0, -320}}},
                      engine::LoadSprite("UI/cube"), nullptr);
             p->Show(nullptr);
             return p;
         }},
        {"all_levels_complete", [](Kestrova::PopupsController& c) {
             auto* p = c.Create<AllLevelsCompletePopupVC>();
             p->Setup(nullptr);
             p->Show(nullptr);
             return p;
         }},
    };
}

struct Size {
    const char* name;
    int width, height;
    Language language;
};

TEST(PopupScreenshotsTest, EveryPopupAtPhoneAndTabletSizes) {
    // Pairing the sizes with different languages also varies the text lengths. Ten popups at two
    // sizes make 20 pictures.
    for (Size size : {Size{"phone", 1080, 1920, Language::English}, Size{"tablet", 1536, 2048, Language::Russian}}) {
        for (const PopupShot& shot : Shots()) {
            SCOPED_TRACE(std::string(shot.name) + " " + size.name);
            // A new screen for each shot keeps a popup from the previous one out of the picture.
            // The strings are loaded so that real sentences are drawn, not keys.
            uikit_test::Screen screen(
                {.width = size.width, .height = size.height, .loadStrings = true, .language = size.language});
            engine::RenderSystem::Get();
            auto* back = app::ui::Area("Screen", screen.canvas()->transform(), {0, 0}, {1, 1});
            // The backdrop is nearly white, about 245 of 255 in red, so a corner darker than 120
            // can only come from the dimming over it.
            back->gameObject()->AddComponent<engine::Image>()->SetColor({0.96f, 0.95f, 0.92f, 1});
            // Siblings are drawn in order, so the backdrop has to come first or it would cover the
            // popup.
            back->SetAsFirstSibling();
            Kestrova::BasePopupVC* popup = shot.open(*screen.popups());
            ASSERT_NE(popup, nullptr);
            screen.host().StepSeconds(0.6f);
            engine::RenderSystem::Get().Build();
            const std::string file =
                (uikit_test::ShotsDir(screen.host()) / (std::string("popup_") + shot.name + "_" + size.name + ".png")).string();
            ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
            auto picture = engine::LoadTextureFile(file);
            ASSERT_TRUE(picture);
            // The screen's corner is dimmed; the body's top-left, inside its rounding, is the white panel.
            engine::Color32 corner = picture->GetPixel(4, 4);
            EXPECT_LT(corner.r, 120);
            // The pause panel stands in a safe area of its own.
            engine::Transform* bodyTransform = popup->transform()->Find("Body");
            // Find returns null when the path does not exist, which makes the second path a
            // fallback and not an error.
            if (!bodyTransform) bodyTransform = popup->transform()->Find("SafeArea/Body");
            ASSERT_NE(bodyTransform, nullptr);
            auto* body = static_cast<engine::RectTransform*>(bodyTransform);
            engine::Vector3 corners[4];
            body->GetWorldCorners(corners);
            // Corner 0 is the bottom left and corner 1 the top left. The 60 pixels move the sample
            // inwards, past the rounded edge.
            const int left = static_cast<int>(corners[0].x) + 60;
            // World y grows upwards while picture rows count down from the top, so y is flipped.
            // On the phone, a top edge at 1400 gives 1920 - 1 - 1400 + 60 = row 579.
            const int top = size.height - 1 - static_cast<int>(corners[1].y) + 60;
            engine::Color32 panel = picture->GetPixel(left, top);
            EXPECT_GT(panel.r, 230);
            EXPECT_GT(panel.b, 230);
            if (std::string(shot.name) == "sign_in") {
                // One answer: its button in the middle, and the message filling the body above it.
                auto rectOf = [](engine::Transform* t) {
                    engine::Vector3 c[4];
                    static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
                    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
                };
                // All three rectangles are in world units, so they compare directly although the
                // button and message are children of the body.
                const engine::Rect whole = rectOf(body), yes = rectOf(body->Find("YesButton")),
                                   message = rectOf(body->Find("Message"));
                EXPECT_NEAR(yes.center().x, whole.center().x, 2);
                // The message must reach into the top 15% of the body. For a body 800 high with
                // its top at 1400, that means above 1280.
                EXPECT_GT(message.yMax(), whole.yMax() - whole.height * 0.15f) << "an empty top";
                // The lower edge of the message lies above the button's upper edge, so the two
                // cannot overlap.
                EXPECT_GT(message.yMin(), yes.yMax());
            }
            // The texture cache outlives the screen, so it is emptied before the next shot loads
            // its own pictures.
            engine::ClearTextureCache();
        }
    }
}

}  // namespace
