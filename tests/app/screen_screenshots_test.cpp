// Offscreen pictures of every screen at phone and tablet sizes. PUZZLE_SCREENSHOT_DIR=docs/screenshots
// keeps them.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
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

// The board on the screen, from the game's field.
engine::Rect BoardRect(Shell::GameSC& game) {
    const engine::Vector2 size = game.adapter()->GetGameFieldSize(), centre = game.adapter()->GetGameFieldPosition();
    const engine::Vector2 a = ScreenOf({centre.x - size.x / 2, centre.y - size.y / 2});
    const engine::Vector2 b = ScreenOf({centre.x + size.x / 2, centre.y + size.y / 2});
    return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

float Luminance(engine::Color32 c) {
    auto channel = [](uint8_t v) {
        const float s = static_cast<float>(v) / 255.0f;
        return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The contrast of a text with what lies under it, from the picture's pixels in its rect (y up from
// the bottom): the most common colour is the background, the one farthest from it in luminance
// the letters' ink.
float ContrastIn(const engine::Texture& picture, const engine::Rect& rect) {
    std::map<uint32_t, int> counts;
    std::vector<float> lum;
    for (int y = static_cast<int>(rect.yMin()) + 1; y < static_cast<int>(rect.yMax()) - 1; ++y)
        for (int x = static_cast<int>(rect.xMin()) + 1; x < static_cast<int>(rect.xMax()) - 1; ++x) {
            const engine::Color32 c = picture.GetPixel(x, picture.height - 1 - y);
            ++counts[(uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b];
            lum.push_back(Luminance(c));
        }
    if (counts.empty()) return 0;
    const uint32_t bg = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const float back = Luminance({static_cast<uint8_t>(bg >> 16), static_cast<uint8_t>(bg >> 8), static_cast<uint8_t>(bg), 255});
    float ink = back;
    for (float l : lum)
        if (std::abs(l - back) > std::abs(ink - back)) ink = l;
    return (std::max(ink, back) + 0.05f) / (std::min(ink, back) + 0.05f);
}

class ScreenShots : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    }

    // Writes "screen_<name>_<profile>.png"; the picture is not one flat colour. Returns the picture.
    engine::TexturePtr Shot(const std::string& name) {
        engine::RenderSystem::Get().Build();
        const std::string file = (dir / ("screen_" + name + "_" + GetParam() + ".png")).string();
        EXPECT_TRUE(engine::sdl::SaveScreenshotPng(file));
        auto shot = engine::LoadTextureFile(file);
        if (!shot) {
            ADD_FAILURE() << "no picture " << file;
            return nullptr;
        }
        const engine::Color32 corner = shot->GetPixel(2, 2);
        bool varied = false;
        for (int gy = 1; gy < 32 && !varied; ++gy)
            for (int gx = 1; gx < 32 && !varied; ++gx)
                varied = !(shot->GetPixel(shot->width * gx / 32, shot->height * gy / 32) == corner);
        EXPECT_TRUE(varied) << name << " is blank";
        return shot;
    }

    // The texts over the board read at 4.5 : 1 or more.
    static void ExpectReadable(const engine::Texture& shot, const char* label) {
        engine::GameObject* go = Find(label);
        ASSERT_TRUE(go) << label;
        EXPECT_GE(ContrastIn(shot, ScreenRectOf(go->transform())), 4.5f) << label;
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
    Shell::GameSC* game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(0.5f);
    engine::TexturePtr puzzle = Shot("game_puzzle");
    ASSERT_TRUE(puzzle);
    ExpectReadable(*puzzle, "PlayersLine");
    // The first level's bubbles over the toolbar, one at a time.
    ASSERT_TRUE(host->StepUntil([&] {
        for (const auto& bubble : game->_firstLevelTutorialControler->Bubbles())
            if (bubble && bubble->gameObject()->activeInHierarchy()) return true;
        return false;
    }, 600)) << "no toolbar bubble";
    host->StepSeconds(0.4f);
    Shot("game_puzzle_bubble");
    // The toolbar bubbles (all at one height) leave the board's tiles uncovered.
    for (const auto& bubble : game->_firstLevelTutorialControler->Bubbles()) {
        if (bubble && bubble->gameObject()->activeInHierarchy()) {
            EXPECT_FALSE(Overlap(ScreenRectOf(bubble->_img->transform()), BoardRect(*game))) << "a toolbar bubble over the board";
        }
    }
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
    game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(1.6f);
    engine::TexturePtr memory = Shot("game_memory");  // with the like button's bubble, up from the second level on
    ASSERT_TRUE(memory);
    ExpectReadable(*memory, "PlayersLine");
    {
        Shell::TutorialBubbleVC* like = nullptr;
        ASSERT_TRUE(host->StepUntil([&] {
            like = game->_firstLevelTutorialControler->LikeBtnTutorialBubble();
            return like && like->gameObject()->activeInHierarchy();
        }, 600)) << "no like bubble";
        EXPECT_FALSE(Overlap(ScreenRectOf(like->_img->transform()), BoardRect(*game))) << "the like bubble over the cards";
    }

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

    // The other boards of the first family, and the ropes board under the pause popup.
    for (auto [kind, name] : {std::pair{LogicGameType::Pipes, "game_pipes"}, std::pair{LogicGameType::Lasers, "game_lasers"},
                              std::pair{LogicGameType::Ropes, "game_ropes"}}) {
        Shell::GameSC::Load({kind, 1}, false);
        game = WaitGameScreen(*host);
        ASSERT_TRUE(game);
        host->StepSeconds(1.0f);
        Shot(name);
    }
    ASSERT_TRUE(TapNamed(*host, "PauseButton"));
    host->StepSeconds(0.6f);
    Shot("game_ropes_pause");

    // The maze's first level with its swipe hint, and Skip at the bottom toolbar's end.
    Shell::GameSC::Load({LogicGameType::Maze, 0}, false);
    game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(5.5f);  // Skip shows after its delay
    ASSERT_TRUE(Find("SkipButton"));
    Shot("game_maze_first_level");
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScreenShots, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
