// The settings screen and the language popup drawn offscreen in both languages at phone and
// tablet sizes. SETTINGS_SCREENSHOT_DIR=docs/screenshots keeps the pictures.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings_screen.h"
#include "app_flow_support.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "shell/ui/language_popup_vc.h"

namespace {

using namespace app_flow;

// Walks from the first start to the settings screen and saves three pictures per case: the
// settings tab, the info tab and the language popup. Shot sets the screen size and language,
// ShotsDir picks the folder, and Save draws the current state, writes it and reads it back as a
// check. The waits before each Save let the screen settle, since the picture shows whatever stands
// at that moment.
struct Shot {
    const char* size;
    int width, height;
    const char* language;
};

class SettingsShots : public ::testing::TestWithParam<Shot> {};

std::filesystem::path ShotsDir(const TestHost& host) {
    // An unset or empty variable sends the pictures to the host's own data folder.
    const char* dir = std::getenv("SETTINGS_SCREENSHOT_DIR");
    std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    return out;
}

// The picture of the screen as it is now; its corner is lighter than the fader's dark cover.
void Save(TestHost& host, const std::string& name) {
    // Builds the draw list from the scene as it stands now, before the picture is made from it.
    engine::RenderSystem::Get().Build();
    const std::string file = (ShotsDir(host) / (name + ".png")).string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    // Loading the file again proves that it was written and can be decoded.
    auto picture = engine::LoadTextureFile(file);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->GetPixel(4, 4).r, 60) << name;
}

TEST_P(SettingsShots, SettingsAndLanguagePopup) {
    const Shot shot = GetParam();
    TestHost host({.screen_width = shot.width, .screen_height = shot.height, .file_prefs = true});
    app::RegisterAll();
    // Asked for before the first scene, so that a draw list is made every frame, as in the window.
    engine::RenderSystem::Get();
    engine::PlayerPrefs::SetString("savedLanguage", shot.language);
    host.LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host.StepUntil([] { return Find("AcceptButton") != nullptr; }, 600));
    host.StepSeconds(0.6f);
    ASSERT_TRUE(TapNamed(host, "AcceptButton"));
    ASSERT_TRUE(host.StepUntil([] { return Find("AgePopup") != nullptr; }, 120));
    host.StepSeconds(0.6f);
    for (const char* key : {"Digit3", "Digit0", "OK"}) {
        ASSERT_TRUE(TapNamed(host, key));
        host.Step(2);
    }
    ASSERT_TRUE(host.StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    ASSERT_TRUE(TapNamed(host, "SettingsButton"));
    ASSERT_TRUE(host.StepUntil([] { return Ready(app::kSettingsSceneName); }, 600));
    host.StepSeconds(0.5f);
    // Language and size go into the file name, as in settings_en_phone.png, so the four cases can
    // share one folder without overwriting each other.
    const std::string suffix = std::string("_") + shot.language + "_" + shot.size;
    Save(host, "settings" + suffix);
    ASSERT_TRUE(TapNamed(host, "GameInfoTabButton"));
    host.StepSeconds(0.3f);
    Save(host, "settings_info" + suffix);
    ASSERT_TRUE(TapNamed(host, "SettingsTabButton"));
    host.Step(2);
    ASSERT_TRUE(TapNamed(host, "LanguageButton"));
    host.StepSeconds(0.6f);
    // Without this a popup that failed to open would leave a picture of the bare settings screen
    // under the popup's name.
    ASSERT_TRUE(FindComponent<Shell::LanguagePopupVC>());
    Save(host, "language_popup" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsShots,
                         ::testing::Values(Shot{"phone", 1080, 1920, "en"}, Shot{"phone", 1080, 1920, "ru"},
                                           Shot{"tablet", 1536, 2048, "en"}, Shot{"tablet", 1536, 2048, "ru"}),
                         [](const auto& info) { return std::string(info.param.size) + "_" + info.param.language; });

}  // namespace
