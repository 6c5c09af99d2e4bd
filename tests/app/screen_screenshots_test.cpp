// Offscreen pictures of every screen at phone and tablet sizes. PUZZLE_SCREENSHOT_DIR=docs/screenshots
// keeps them.

#include <cstdlib>
#include <filesystem>

#include "app_flow_support.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "engine/sdl/window.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/first_level_tutorial.h"

namespace {

using namespace app_flow;

class ScreenShots : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    }

    // Writes "screen_<name>_<profile>.png"; the picture is not one flat colour.
    void Shot(const std::string& name) {
        engine::RenderSystem::Get().Build();
        const std::string file = (dir / ("screen_" + name + "_" + GetParam() + ".png")).string();
        ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
        auto shot = engine::LoadTextureFile(file);
        ASSERT_TRUE(shot);
        const engine::Color32 corner = shot->GetPixel(2, 2);
        bool varied = false;
        for (int gy = 1; gy < 32 && !varied; ++gy)
            for (int gx = 1; gx < 32 && !varied; ++gx)
                varied = !(shot->GetPixel(shot->width * gx / 32, shot->height * gy / 32) == corner);
        EXPECT_TRUE(varied) << name << " is blank";
    }
};

TEST_P(ScreenShots, EveryScreenFromTheSplashToTheLevelCompleteScreen) {
    host->LoadScene(app::kSplashSceneName);
    host->StepSeconds(0.6f);
    Shot("splash_logo");
    ASSERT_TRUE(host->StepUntil([] { return Find("AcceptButton") != nullptr; }, 600));
    host->StepSeconds(0.6f);
    Shot("splash_policy");
    ASSERT_TRUE(TapNamed(*host, "AcceptButton"));
    ASSERT_TRUE(host->StepUntil([] { return Find("AgePopup") != nullptr; }, 120));
    host->StepSeconds(0.6f);
    for (const char* key : {"Digit2", "Digit5"}) ASSERT_TRUE(TapNamed(*host, key));
    host->Step(2);
    Shot("splash_age");
    ASSERT_TRUE(TapNamed(*host, "OK"));
    ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    host->StepSeconds(0.5f);
    Shot("main_menu");

    ASSERT_TRUE(TapNamed(*host, "PlayButton"));
    Shell::GameSC* game = nullptr;
    ASSERT_TRUE(host->StepUntil([&] {
        game = FindComponent<Shell::GameSC>();
        return game && game->gameLoaded() && Ready("GameScene");
    }));
    host->StepSeconds(0.5f);
    Shot("game_puzzle");
    // The first level's bubbles over the toolbar, one at a time.
    ASSERT_TRUE(host->StepUntil([&] {
        for (const auto& bubble : game->_firstLevelTutorialControler->Bubbles())
            if (bubble && bubble->gameObject()->activeInHierarchy()) return true;
        return false;
    }, 600)) << "no toolbar bubble";
    host->StepSeconds(0.4f);
    Shot("game_puzzle_bubble");
    ASSERT_TRUE(host->StepUntil([&] { return game->preLoadedRuleImg() != nullptr; }, 30));
    ASSERT_TRUE(TapNamed(*host, "QuestionButton"));
    host->StepSeconds(0.6f);
    Shot("game_puzzle_rules");
    ASSERT_TRUE(TapNamed(*host, "OkButton"));
    host->StepSeconds(0.6f);
    game->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return Ready("LevelCompleteScene"); }, 600));
    host->StepSeconds(1.5f);
    Shot("level_complete");
    ASSERT_TRUE(TapNamed(*host, "ContinueButton"));
    ASSERT_TRUE(host->StepUntil([&] {
        game = FindComponent<Shell::GameSC>();
        return game && game->gameLoaded() && Ready("GameScene");
    }));
    host->StepSeconds(1.6f);
    Shot("game_memory");  // with the like button's bubble, up from the second level on

    // The next point opens the second rank: the celebration over the level-complete screen.
    Shell::GameDataManager::Instance()->IncreaseRankScore(1);
    game->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return ActiveScene() == "LevelCompleteScene"; }, 600));
    Shell::LevelCompleteSC* screen = nullptr;
    ASSERT_TRUE(host->StepUntil([&] {
        screen = FindComponent<Shell::LevelCompleteSC>();
        return screen && screen->_newRankReceivingAC && screen->_newRankReceivingAC->IsPlaying();
    }, 600));
    host->StepSeconds(0.4f);
    Shot("level_complete_new_rank");
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScreenShots, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
