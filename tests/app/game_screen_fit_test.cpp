// The game screen fits every kind's board, at its first and its largest level, wholly inside the
// safe area and between the toolbars at phone, tablet and notch sizes, and fills that space.

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_flow_support.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/sdl/window.h"
#include "shell/ui/first_level_tutorial.h"

namespace {

using namespace app_flow;

struct KindLevels {
    LogicGameType kind;
    const char* levelsFile;
};

const KindLevels kKinds[] = {
    {LogicGameType::Puzzle, "Puzzles/Levels/puzzle_levels.json"},
    {LogicGameType::Memory, "Memory/Levels/memoryLevels.json"},
    {LogicGameType::Pipes, "Pipes/pipesLevels.json"},
    {LogicGameType::Lasers, "Lasers/Levels/laser_levels.json"},
    {LogicGameType::Ropes, "Ropes/Levels/ropes_levels.json"},
};

int Dimension(const nlohmann::json& level, const char* a, const char* b) {
    if (level.contains(a)) return level[a].get<int>();
    return level.value(b, 0);
}

// The level with the longest side, then the most cells.
int LargestLevel(const char* file) {
    std::ifstream in(engine::Application::AssetsPath() / file);
    nlohmann::json levels = nlohmann::json::parse(in);
    int best = 0;
    std::pair<int, int> bestKey{-1, -1};
    for (size_t i = 0; i < levels.size(); ++i) {
        const int rows = Dimension(levels[i], "boardRows", "rows"), cols = Dimension(levels[i], "boardCols", "cols");
        std::pair<int, int> key{std::max(rows, cols), rows * cols};
        if (key > bestKey) bestKey = key, best = static_cast<int>(i);
    }
    return best;
}

class GameScreenFit : public ::testing::TestWithParam<std::string> {};

TEST_P(GameScreenFit, EveryKindsFirstAndLargestBoardLiesInsideTheFreeSafeArea) {
    const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(GetParam());
    ASSERT_TRUE(profile);
    TestHost host({.screen_width = profile->width, .screen_height = profile->height, .dpi = profile->dpi,
                   .safe_area = profile->safe_area});
    app::RegisterAll();
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    host.LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host.StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    const engine::Rect screen{0, 0, static_cast<float>(profile->width), static_cast<float>(profile->height)};
    const engine::Rect safe = profile->safe_area.width > 0 ? profile->safe_area : screen;

    for (const KindLevels& entry : kKinds) {
        for (int index : {0, LargestLevel(entry.levelsFile)}) {
            SCOPED_TRACE(std::string(Kestrova::ToText(entry.kind)) + " level " + std::to_string(index));
            Shell::GameSC::Load({entry.kind, index}, false);
            Shell::GameSC* game = nullptr;
            ASSERT_TRUE(host.StepUntil(
                [&] {
                    game = FindComponent<Shell::GameSC>();
                    return game && game->gameLoaded();
                },
                300));
            host.Step(2);
            const engine::Vector2 size = game->adapter()->GetGameFieldSize();
            const engine::Vector2 centre = game->adapter()->GetGameFieldPosition();
            const engine::Vector2 a = ScreenOf({centre.x - size.x / 2, centre.y - size.y / 2});
            const engine::Vector2 b = ScreenOf({centre.x + size.x / 2, centre.y + size.y / 2});
            const engine::Rect board = engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));

            const engine::Rect top = ScreenRectOf(static_cast<engine::RectTransform*>(Find("TopToolbar")->transform()));
            const engine::Rect bottom = ScreenRectOf(static_cast<engine::RectTransform*>(Find("BottomToolbar")->transform()));
            const float freeBottom = std::max(safe.yMin(), bottom.yMax());
            const float freeTop = std::min(safe.yMax(), top.yMin());
            const float tolerance = 1;
            EXPECT_GE(board.xMin(), safe.xMin() - tolerance);
            EXPECT_LE(board.xMax(), safe.xMax() + tolerance);
            EXPECT_GE(board.yMin(), freeBottom - tolerance) << "under the bottom toolbar";
            EXPECT_LE(board.yMax(), freeTop + tolerance) << "under the top toolbar or the notch";
            // Fitted, not left at one size: the board spans the free width or the free height.
            const float fill = std::max(board.width / safe.width, board.height / (freeTop - freeBottom));
            EXPECT_GT(fill, 0.8f);
            // Centred in what the safe area leaves between the offsets: a fit that ignored the
            // notch and the home bar would sit half their difference off.
            auto* canvas = dynamic_cast<engine::RectTransform*>(game->_canvas->transform());
            ASSERT_TRUE(canvas);
            const float pixelsPerCanvasUnit = static_cast<float>(profile->height) / canvas->rect().height;
            auto& offsets = *game->_logicGamePropertiesConfigData;
            const float fitTop = safe.yMax() - offsets.GetTopOffsetPix(game->adapter()->GameHaveTurns()) * pixelsPerCanvasUnit;
            const float fitBottom = safe.yMin() + offsets.GetBottomOffsetPix() * pixelsPerCanvasUnit;
            const float fitLeft = safe.xMin() + offsets.GetLeftOffsetPix() * pixelsPerCanvasUnit;
            const float fitRight = safe.xMax() - offsets.GetRightOffsetPix() * pixelsPerCanvasUnit;
            EXPECT_NEAR(board.center().y, (fitTop + fitBottom) / 2, 2);
            // A gap between the top toolbar and the board, at every size.
            EXPECT_LE(board.yMax(), top.yMin() - 20 * pixelsPerCanvasUnit) << "touches the top toolbar";
            EXPECT_NEAR(board.center().x, (fitLeft + fitRight) / 2, 2);
        }
    }
}

// The tip of a bubble picture's tail in the rect it is shown in: the middle of the narrowest of
// its outermost opaque rows and columns (the picture's row 0 is its top).
engine::Vector2 TailTip(const engine::Texture& picture, const engine::Rect& shown) {
    struct Edge {
        float count = 0, at = 0, along = 0;  // opaque pixels, their mean position, the line's index
        bool row = true;
    };
    // The first line with an opaque pixel from `from` on, rows or columns.
    const auto edge = [&](bool row, int from, int step) {
        const int lines = row ? picture.height : picture.width, length = row ? picture.width : picture.height;
        for (int line = from; line >= 0 && line < lines; line += step) {
            Edge e{0, 0, static_cast<float>(line), row};
            for (int i = 0; i < length; ++i)
                if ((row ? picture.GetPixel(i, line) : picture.GetPixel(line, i)).a > 128) e.at += static_cast<float>(i), ++e.count;
            if (e.count > 0) {
                e.at /= e.count;
                return e;
            }
        }
        return Edge{};
    };
    const std::vector<Edge> edges = {edge(true, 0, 1), edge(true, picture.height - 1, -1), edge(false, 0, 1),
                                     edge(false, picture.width - 1, -1)};
    const Edge tip = *std::min_element(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return (a.count > 0 ? a.count : 1e9f) < (b.count > 0 ? b.count : 1e9f);
    });
    const float px = tip.row ? tip.at : tip.along, py = tip.row ? tip.along : tip.at;
    return {shown.xMin() + (px + 0.5f) / static_cast<float>(picture.width) * shown.width,
            shown.yMax() - (py + 0.5f) / static_cast<float>(picture.height) * shown.height};
}

// Each toolbar bubble of the first level points at its own button from beside it and stays on
// the screen.
TEST_P(GameScreenFit, TheFirstLevelsBubblesPointAtTheirButtonsAndStayOnTheScreen) {
    const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(GetParam());
    ASSERT_TRUE(profile);
    TestHost host({.screen_width = profile->width, .screen_height = profile->height, .dpi = profile->dpi,
                   .safe_area = profile->safe_area});
    app::RegisterAll();
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    host.LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host.StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    ASSERT_TRUE(TapNamed(host, "PlayButton"));
    Shell::GameSC* game = nullptr;
    ASSERT_TRUE(host.StepUntil([&] {
        game = FindComponent<Shell::GameSC>();
        return game && game->gameLoaded() && Ready("GameScene");
    }, 900));
    const char* buttons[] = {"BackButton", "RestartButton", "QuestionButton", "PauseButton"};
    std::set<size_t> seen;
    for (int frame = 0; frame < 1200 && seen.size() < 4; ++frame) {
        host.Step();
        const auto& bubbles = game->_firstLevelTutorialControler->Bubbles();
        for (size_t i = 0; i < bubbles.size(); ++i) {
            Shell::TutorialBubbleVC* bubble = bubbles[i].get();
            if (!bubble || !bubble->gameObject()->activeInHierarchy() || !seen.insert(i).second) continue;
            SCOPED_TRACE(buttons[i]);
            const engine::Rect shown = ScreenRectOf(bubble->_img->rectTransform());
            const engine::Rect button = ScreenRectOf(static_cast<engine::RectTransform*>(Find(buttons[i])->transform()));
            // The tail's tip at the button, the bubble beside it and not over it.
            const engine::Vector2 tip = TailTip(*bubble->_img->sprite()->texture, shown);
            constexpr float kReach = 8;
            EXPECT_TRUE(tip.x > button.xMin() - kReach && tip.x < button.xMax() + kReach && tip.y > button.yMin() &&
                        tip.y < button.yMax())
                << "the tail at (" << tip.x << ", " << tip.y << ")";
            EXPECT_FALSE(shown.xMin() < button.xMax() - 1 && button.xMin() + 1 < shown.xMax() &&
                         shown.yMin() < button.yMax() && button.yMin() < shown.yMax())
                << "over its button";
            EXPECT_GE(shown.xMin(), 0);
            EXPECT_LE(shown.xMax(), static_cast<float>(profile->width));
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "not every bubble was shown";
}

INSTANTIATE_TEST_SUITE_P(Profiles, GameScreenFit, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
