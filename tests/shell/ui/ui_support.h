#pragma once
// A screen for the UI kit's tests: a phone-sized host, a scaled overlay canvas, a popups
// controller listing the shell's popups and, on request, the string tables.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/shell_popups.h"
#include "app/ui_parts.h"
#include "core/popups/popups_controller.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "shell/core/logic_games_catalogue.h"
#include "tests/shell/support/shell_fixtures.h"

namespace uikit_test {

// Where screenshots go: UIKIT_SCREENSHOT_DIR when set, else the host's data directory.
inline std::filesystem::path ShotsDir(const engine::testing::TestHost& host) {
    const char* dir = std::getenv("UIKIT_SCREENSHOT_DIR");
    std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    return out;
}

inline engine::Canvas* MakeScreenCanvas(const std::string& name = "Canvas") {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    return canvas;
}

// Taps the centre of a named descendant of `root` (a path as Transform::Find takes).
inline void TapChild(engine::testing::TestHost& host, engine::Transform* root, const std::string& path) {
    engine::Transform* t = root->Find(path);
    ASSERT_NE(t, nullptr) << path;
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(static_cast<engine::RectTransform*>(root));
    engine::testing::Tap(host, engine::testing::CenterOf(static_cast<engine::RectTransform*>(t)));
}

// A game data manager over a plan of `levels` picture-puzzle levels, initialised.
inline Shell::GameDataManager* StartGameData(engine::testing::TestHost& host, int levels = 30) {
    auto plan = std::make_shared<Shell::OldGameConfigData>();
    plan->SetExternalLogicGameDatasContainer(shell_test::MakeRegistry({{Shell::LogicGameType::Puzzle, levels}}));
    plan->_loopsCount = 1;
    plan->_sequence = {Shell::LogicGameType::Puzzle};
    auto* data = engine::GameObject::Create("GameData")->AddComponent<Shell::GameDataManager>();
    data->SetGameConfigData(plan);
    data->StartRoutine(data->Initialize());
    EXPECT_TRUE(host.StepUntil([data] { return data->IsInitialized(); }, 10));
    return data;
}

struct ScreenOptions {
    int width = 1080;
    int height = 1920;
    bool loadStrings = false;
    Shell::Language language = Shell::Language::English;
    bool filePrefs = false;
};

// The host, its canvas and a popups controller over the shell's popups.
class Screen {
public:
    explicit Screen(ScreenOptions options = {})
        : options_(options),
          host_(std::make_unique<engine::testing::TestHost>(engine::testing::TestHostOptions{
              .screen_width = options.width, .screen_height = options.height, .file_prefs = options.filePrefs})) {
        Build();
    }

    engine::testing::TestHost& host() { return *host_; }
    engine::Canvas* canvas() { return canvas_; }
    Kestrova::PopupsController* popups() { return popups_; }

    // The app's restart over the same data directory; the screen is built again.
    void Restart() {
        host_->Restart();
        Build();
    }

private:
    void Build() {
        app::RegisterShellPopups();
        if (options_.loadStrings) {
            auto* manager = engine::GameObject::Create("Localization")->AddComponent<Shell::LocalizationManager>();
            manager->StartRoutine(manager->Initialize());
            EXPECT_TRUE(host_->StepUntil([manager] { return manager->IsInitialized(); }, 60));
            bool switched = false;
            manager->SwitchLanguage(options_.language, [&switched](bool) { switched = true; });
            EXPECT_TRUE(host_->StepUntil([&switched] { return switched; }, 60));
        }
        canvas_ = MakeScreenCanvas();
        auto* layer = app::ui::Area("Popups", canvas_->transform(), {0, 0}, {1, 1});
        popups_ = layer->gameObject()->AddComponent<Kestrova::PopupsController>();
        popups_->popupsParent = layer;
        app::AddShellPopups(*popups_);
    }

    ScreenOptions options_;
    std::unique_ptr<engine::testing::TestHost> host_;
    engine::Canvas* canvas_ = nullptr;
    Kestrova::PopupsController* popups_ = nullptr;
};

}  // namespace uikit_test
