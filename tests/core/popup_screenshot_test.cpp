// Renders a popup offscreen and reads the pixels back. Needs the SDL area: built when core_tests
// links engine_sdl and defines PUZZLE_CORE_TESTS_WITH_SDL.

#include <gtest/gtest.h>

#if defined(PUZZLE_CORE_TESTS_WITH_SDL)

#include <cstdlib>
#include <string>

#include "core/popups/base_popup_vc.h"
#include "core/popups/popup_animators.h"
#include "core/popups/popups_controller.h"
#include "core/ui/pointer_event_trigger.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace Kestrova;
using engine::testing::TestHost;
using ui_test::MakeRect;

namespace {

class PanelPopupVC : public BasePopupVC {};

// In bytes this is 0.2 * 255 = 51, 0.6 * 255 = 153 and 255, the colour expected at the panel's
// centre.
constexpr Color kPanel{0.2f, 0.6f, 1.0f, 1};

// Over a white screen: a half-black background from the dim picture and a blue panel.
void RegisterPanelPopup() {
    Templates::Register("PanelPopup", [](Transform* parent) {
        RectTransform* root = MakeRect("PanelPopup", parent, {}, {}, {0, 0}, {1, 1});
        root->gameObject()->AddComponent<CanvasGroup>();
        auto* popup = root->gameObject()->AddComponent<PanelPopupVC>();
        auto* bg =
            MakeRect("bg", root, {}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        bg->SetSprite(LoadSprite("Popups/popup_dim"));
        bg->SetColor({0, 0, 0, 0.5f});
        bg->gameObject()->AddComponent<PointerEventTrigger>();
        popup->popupBg = bg;
        auto* body = MakeRect("body", root, {200, 120})->gameObject()->AddComponent<Image>();
        body->SetSprite(LoadSprite("Popups/popup_panel"));
        body->SetColor(kPanel);
        root->gameObject()->AddComponent<PopupScaleAnimator>()->popupBody = body->rectTransform();
        return root->gameObject();
    });
}

// The file is decoded anew on each call. If it cannot be loaded, the result is black, which
// matches none of the colours expected below, so the check fails instead of crashing.
Color32 PixelAt(const std::string& file, int x, int y) {
    TexturePtr shot = LoadTextureFile(file);
    return shot ? shot->GetPixel(x, y) : Color32{0, 0, 0, 0};
}

// Three steps of 255 absorb rounding in blending: white under half black is 127.5 and may land on
// either side. Alpha is not compared.
bool Near(Color32 c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
}

}  // namespace

TEST(PopupScreenshotTest, ShownPopupDimsTheScreenAndHiddenPopupLeavesIt) {
    TestHost host({.screen_width = 360, .screen_height = 640});
    // Missing pictures stop the test here, before they could show up as puzzling pixel
    // differences.
    ASSERT_NE(LoadSprite("Popups/popup_panel"), nullptr);
    ASSERT_NE(LoadSprite("Popups/popup_dim"), nullptr);
    RenderSystem::Get();
    RegisterPanelPopup();
    Canvas* canvas = ui_test::MakeCanvas();
    // A known white backdrop. It is made before the popup layer, so the popups lie over it.
    MakeRect("screen", canvas->transform(), {}, {}, {0, 0}, {1, 1})
        ->gameObject()
        ->AddComponent<Image>();
    RectTransform* layer = MakeRect("popups", canvas->transform(), {}, {}, {0, 0}, {1, 1});
    auto* controller = GameObject::Create("Popups")->AddComponent<PopupsController>();
    controller->popupsParent = layer;
    controller->commonPopups = {PopupTemplate::Of<PanelPopupVC>("PanelPopup")};

    auto* popup = controller->Create<PanelPopupVC>();
    popup->SetupPopup(nullptr);
    popup->Show(nullptr);
    // Long enough for the scale animation to finish; an earlier picture would show a smaller
    // panel.
    host.StepSeconds(0.5f);
    std::string shown = (host.dataDir() / "shown.png").string();
    ASSERT_TRUE(sdl::SaveScreenshotPng(shown));
    EXPECT_TRUE(Near(PixelAt(shown, 180, 320), 51, 153, 255));  // the panel
    // The 200x120 panel centred on 360x640 covers x 80 to 280 and y 260 to 380. The point (81,
    // 261) is inside that rectangle but in the corner cut away by the rounding, so the dimmed
    // backdrop must show, not the panel's blue.
    EXPECT_TRUE(Near(PixelAt(shown, 81, 261), 128, 128, 128));  // outside its rounded corner
    EXPECT_TRUE(Near(PixelAt(shown, 2, 2), 128, 128, 128));     // white under half black

    popup->Hide();
    host.StepSeconds(0.3f);
    std::string hidden = (host.dataDir() / "hidden.png").string();
    ASSERT_TRUE(sdl::SaveScreenshotPng(hidden));
    // The centre and the corner are both plain white again, so neither the panel nor the
    // half-black background is still drawn.
    EXPECT_TRUE(Near(PixelAt(hidden, 180, 320), 255, 255, 255));
    EXPECT_TRUE(Near(PixelAt(hidden, 2, 2), 255, 255, 255));
}

#endif
