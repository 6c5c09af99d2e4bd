#pragma once
// Drives the whole game in the test host by touches only: the splash with the policy and age
// questions, the menu, the game screen with each Pollund kind's first level, the level-complete
// screen. Solvers play a level through the game screen at the screen points of its pieces.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "app/shell_screens.h"
#include "core/ads/dummy_ads_provider.h"
#include "engine/input/input.h"
#include "shell/core/game_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "engine/platform/prefs.h"
#include "engine/sdl/window.h"
#include "engine/ui/ui.h"
#include "pollund/core/board_data.h"
#include "pollund/memory/memory_scene.h"
#include "pollund/pipes/pipes_scene.h"
#include "pollund/puzzle/puzzle_scene.h"
#include "quendle/games/equations/equations_solver.h"
#include "quendle/games/paths/paths_controller.h"
#include "quendle/games/paths_single/paths_single_controller.h"
#include "quendle/games/sticks/sticks_figure_controller.h"
#include "quendle/games/sticks/sticks_solver.h"
#include "quendle/games/untangle/untangle_game_controller.h"
#include "tests/quendle/figures/figures_support.h"
#include "tests/quendle/differences/differences_support.h"
#include "tests/quendle/maze/maze_support.h"
#include "tests/quendle/sort/sort_support.h"
#include "tests/quendle/unblock/unblock_support.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "quendle/games/weights/weights_pans.h"
#include "shell/core/game_data_manager.h"
#include "shell/screens/game_sc.h"
#include "shell/screens/level_complete_sc.h"
#include "shell/screens/main_menu_sc.h"
#include "shell/ui/first_level_tutorial.h"
#include "shell/ui/logic_game_tutorial.h"
#include "tests/quendle/equations/equations_play_support.h"
#include "tests/quendle/paths/paths_solutions.h"

namespace app_flow {

using engine::testing::TestHost;
using Kestrova::LogicGameType;

inline std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// The active object of that name, if any.
inline engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }

template <class T>
T* FindComponent() {
    for (const auto& object : engine::Engine::Current().objects())
        if (object && object->activeInHierarchy())
            if (auto* c = object->GetComponent<T>()) return c;
    return nullptr;
}

// A UI object's rect on the screen, in pixels with y up; empty for an object without a rect.
inline engine::Rect ScreenRectOf(engine::Transform* transform) {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform);
    if (!rect) return {};
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return engine::Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// The named UI object is on screen with some size: a show-up growing it from nothing has begun.
inline bool Tappable(const std::string& name) {
    engine::GameObject* go = Find(name);
    const engine::Rect r = go ? ScreenRectOf(go->transform()) : engine::Rect{};
    return r.width > 0 && r.height > 0;
}

// Taps the middle of the named UI object; false when it is not on screen or has no size.
inline bool TapNamed(TestHost& host, const std::string& name) {
    if (!Tappable(name)) return false;
    auto* rect = dynamic_cast<engine::RectTransform*>(Find(name)->transform());
    engine::testing::Tap(host, engine::testing::CenterOf(rect));
    return true;
}

inline engine::Vector2 ScreenOf(engine::Vector2 world) { return engine::testing::WorldToScreen({world.x, world.y, 0}); }
inline engine::Vector2 ScreenOfCell(const Kestrova::Core::Coord& c) {
    return ScreenOf({static_cast<float>(c.col), static_cast<float>(c.row)});
}

// A screen is ready for touches once its blocker is off and no advert, nor the guard an advert
// leaves as it closes, covers it.
inline bool Ready(const char* blockerOwnerScene) {
    if (ActiveScene() != blockerOwnerScene) return false;
    return !Find("BlockTouches") && !Find("DesktopAdvert") && !Find("DesktopAdvertCloseGuard");
}

// The game screen once its level is in and it takes touches; null when that does not come.
inline Shell::GameSC* WaitGameScreen(TestHost& host, int frames = 900) {
    Shell::GameSC* game = nullptr;
    host.StepUntil(
        [&] {
            game = FindComponent<Shell::GameSC>();
            return game && game->gameLoaded() && Ready("GameScene");
        },
        frames);
    return game && game->gameLoaded() ? game : nullptr;
}

// Adverts that are ready at once and close at once (rewarded as finished), each show recorded.
class RecordingAdsProvider : public Kestrova::Runtime::Managers::Ads::DummyAdsProvider {
public:
    struct Shows {
        std::vector<std::pair<Kestrova::Runtime::Managers::Ads::AdType, std::string>> list;
        int Count(Kestrova::Runtime::Managers::Ads::AdType type) const {
            int n = 0;
            for (const auto& s : list) n += s.first == type;
            return n;
        }
    };
    explicit RecordingAdsProvider(std::shared_ptr<Shows> shows) : _shows(std::move(shows)) {}
    void ShowAd(Kestrova::Runtime::Managers::Ads::AdType adType, const std::string& placement) override {
        _shows->list.emplace_back(adType, placement);
        DummyAdsProvider::ShowAd(adType, placement);
    }

private:
    std::shared_ptr<Shows> _shows;
};

// A host whose screen is the named device profile's: size, dpi and safe area.
inline std::unique_ptr<TestHost> HostForProfile(const std::string& name, float frame_dt = 1.0f / 60.0f) {
    const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(name);
    if (!profile) return nullptr;
    return std::make_unique<TestHost>(engine::testing::TestHostOptions{
        .screen_width = profile->width, .screen_height = profile->height, .dpi = profile->dpi,
        .safe_area = profile->safe_area, .frame_dt = frame_dt});
}

// One test per device profile (the parameter), with the folder its pictures go to:
// PUZZLE_SCREENSHOT_DIR when set, else the host's data folder.
class ProfileFixture : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<TestHost> host;
    std::filesystem::path dir;

    void SetUp() override {
        host = HostForProfile(GetParam());
        ASSERT_TRUE(host);
        app::RegisterAll();
        const char* env = std::getenv("PUZZLE_SCREENSHOT_DIR");
        dir = env && *env ? std::filesystem::path(env) : host->dataDir();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { app::SetAdsProviderForStartup(nullptr); }
};

inline void PressBackKey(TestHost& host) {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    host.Step();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    host.Step();
}

class AppFlowFixture : public ::testing::Test {
protected:
    TestHost host{{.screen_width = 1080, .screen_height = 1920, .file_prefs = true}};

    void SetUp() override { app::RegisterAll(); }
    void TearDown() override { app::SetAdsProviderForStartup(nullptr); }

    bool WaitReady(const char* scene, int frames = 900) {
        return host.StepUntil([&] { return Ready(scene); }, frames);
    }

    // From the splash to an interactive menu, answering the policy and age questions when asked.
    void StartToMenu(bool expectQuestions) {
        host.LoadScene(app::kSplashSceneName);
        if (expectQuestions) {
            ASSERT_TRUE(host.StepUntil([] { return Find("AcceptButton") != nullptr; }, 600)) << "no policy question";
            host.StepSeconds(0.6f);
            ASSERT_TRUE(TapNamed(host, "AcceptButton"));
            ASSERT_TRUE(host.StepUntil([] { return Find("AgePopup") != nullptr; }, 120)) << "no age question";
            host.StepSeconds(0.6f);
            for (const char* key : {"Digit3", "Digit0", "OK"}) {
                ASSERT_TRUE(TapNamed(host, key)) << key;
                host.Step(2);
            }
        }
        ASSERT_TRUE(WaitReady("MainMenuScene", 1800)) << "menu not reached; at " << ActiveScene();
    }

    Shell::GameSC* WaitGame() { return WaitGameScreen(host); }

    // The game screen opened on one level, once its level is in and a second has passed.
    Shell::GameSC* OpenLevel(LogicGameType type, int index) {
        Shell::GameSC::Load({type, index}, false);
        Shell::GameSC* screen = WaitGame();
        if (screen) host.StepSeconds(1);
        return screen;
    }

    // Consent stored, so the start-up asks nothing; then the menu.
    void StartAnswered() {
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        StartToMenu(false);
    }

    // The menu's Play, then the game screen once its level is in.
    Shell::GameSC* Play() {
        if (!TapNamed(host, "PlayButton")) return nullptr;
        return WaitGame();
    }

    static int RankScore() { return Shell::GameDataManager::Instance()->playerData().rankScore(); }

    // ---- solvers: each plays the loaded first level by touches ----

    void SolvePuzzle(Shell::GameSC* game) {
        engine::Ref<Kestrova::PuzzleBoardController> board(Find("PuzzleGame")->GetComponent<Kestrova::PuzzleBoardController>());
        engine::Ref<Shell::GameSC> screen(game);
        for (size_t home = 0; board && screen && !screen->completed() && home < board->Tiles().size(); ++home) {
            const auto& tile = board->Tiles()[home].data;
            if (tile.ParentCell().Id() == static_cast<int>(home)) continue;
            const auto from = tile.ParentCell().Coords();
            const auto to = board->BoardData().Cells()[home].Coords();
            engine::testing::Tap(host, ScreenOfCell(to));
            engine::testing::Tap(host, ScreenOfCell(from));
            host.StepSeconds(0.5f);
        }
        // A board the shuffle left solved is judged on the first touch.
        if (screen && !screen->completed()) engine::testing::Tap(host, ScreenOfCell({0, 0}));
    }

    void SolveMemory(Shell::GameSC* game) {
        engine::Ref<Kestrova::MemoryBoardController> board(Find("MemoryGame")->GetComponent<Kestrova::MemoryBoardController>());
        engine::Ref<Shell::GameSC> screen(game);
        host.StepSeconds(Find("MemoryGame")->GetComponent<Kestrova::MemorySceneController>()->StartUpShowUpDuration() + 0.3f);
        for (int group = 0; board && screen && !screen->completed() && group < 64; ++group) {
            std::vector<engine::Vector3> cards;
            for (auto* t : board->Tiles())
                if (t->PairId() == group) cards.push_back(t->transform()->position());
            for (const auto& p : cards) engine::testing::Tap(host, ScreenOf({p.x, p.y}));
            host.StepSeconds(0.5f);
        }
    }

    void SolvePipes(Shell::GameSC* game) {
        auto tutorial = game->adapter()->GetTutorialParameters<Kestrova::PipesTutorialParameters>();
        ASSERT_TRUE(tutorial);
        engine::Ref<Shell::GameSC> screen(game);
        for (int i = 0; i < 5 && screen && !screen->completed(); ++i) {
            engine::testing::Tap(host, ScreenOf(tutorial->PipePosition()));
            host.StepSeconds(0.4f);
        }
    }

    void SolveLasers(Shell::GameSC* game) {
        auto tutorial = game->adapter()->GetTutorialParameters<Kestrova::LaserTutorialParameters>();
        ASSERT_TRUE(tutorial);
        engine::testing::Drag(host, ScreenOf(tutorial->FirstObstaclePosition()), ScreenOf(tutorial->WinningObstaclePosition()));
    }

    void SolveRopes(Shell::GameSC* game) {
        auto tutorial = game->adapter()->GetTutorialParameters<Kestrova::RopesTutorialParameters>();
        ASSERT_TRUE(tutorial);
        const engine::Vector2 points[] = {tutorial->FirstDotPosition(), tutorial->SecondDotPosition(),
                                          tutorial->ThirdDotPosition(), tutorial->FourthDotPosition()};
        engine::testing::Press(host, ScreenOf(points[0]));
        for (int i = 1; i < 4; ++i) {
            const engine::Vector2 from = ScreenOf(points[i - 1]), to = ScreenOf(points[i]);
            for (int step = 1; step <= 6; ++step) {
                const float t = static_cast<float>(step) / 6.0f;
                engine::testing::MoveTo(host, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            }
        }
        engine::testing::Release(host);
    }

    // The matchstick solver's moves, dragged stick by stick.
    void SolveSticks(Shell::GameSC*) {
        using namespace GameScripts::SticksFigures;
        engine::GameObject* go = Find("SticksFiguresGame");
        ASSERT_TRUE(go);
        engine::Ref<SticksFigureGameController> c(go->GetComponent<SticksFigureGameController>());
        auto moves = SolveSticksLevel(c->level());
        ASSERT_TRUE(moves);
        for (const StickMove& move : *moves) {
            ASSERT_TRUE(c);
            auto place = [&](const StickSpot& spot) -> SticksFigurePlace* {
                if (spot.IsPanel()) return c->_placeSpawnerW->Places()[static_cast<size_t>(spot.col)];
                return c->_interactivePlaceSpawner->PlaceAt(spot.row, spot.col);
            };
            const engine::Vector3 from = place(move.from)->GetPosition(), to = place(move.to)->GetPosition();
            engine::testing::Drag(host, ScreenOf({from.x, from.y}), ScreenOf({to.x, to.y}), 12);
            host.StepSeconds(0.8f);
        }
    }

    // The first point dragged to its solved cell and held there, then let go.
    void SolveUntangle(Shell::GameSC*) {
        using namespace GameScripts::Untangle;
        engine::GameObject* go = Find("UntangleGame");
        ASSERT_TRUE(go);
        auto* spawner = go->GetComponent<UntangleGameController>()->_itemSpawnerNonRandom.get();
        ASSERT_TRUE(spawner);
        // level 1: the top-right point goes to the middle of the left column
        UntangleItem* point = spawner->PointAt(0, 2);
        ASSERT_TRUE(point);
        const engine::Vector3 top = spawner->PointAt(0, 0)->transform()->position();
        const engine::Vector3 bottom = spawner->PointAt(2, 0)->transform()->position();
        const engine::Vector3 p = point->transform()->position();
        const engine::Vector2 from = ScreenOf({p.x, p.y});
        const engine::Vector2 to = ScreenOf({top.x, (top.y + bottom.y) * 0.5f});
        engine::testing::Press(host, from);
        for (int step = 1; step <= 40; ++step)
            engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(step) / 40.0f));
        host.Step(40);
        engine::testing::Release(host);
    }

    // The equations solver's values, each tile dragged into its place.
    void SolveEquations(Shell::GameSC*) {
        GameScripts::Equations::EquationsGameController* c = equations_test::EquationsController();
        ASSERT_TRUE(c);
        auto values = GameScripts::Equations::SolveEquationsLevel(c->level());
        ASSERT_TRUE(values);
        equations_test::PlaySolution(host, c, *values);
    }

    // The breadth-first solver's moves, each tapped as two tubes.
    void SolveSort(Shell::GameSC*) {
        ASSERT_TRUE(sort_test::Manager());
        auto moves = GameScripts::Sort::SolveSort(sort_test::Board(), sort_test::Manager()->Lvl.maxPlaces);
        ASSERT_TRUE(moves);
        for (const GameScripts::Sort::SortMove& move : *moves) {
            ASSERT_TRUE(sort_test::Manager());
            sort_test::PlayMove(host, move);
        }
    }

    // The breadth-first solver's steps, each dragged as one cell of its block.
    void SolveUnblock(Shell::GameSC*) {
        using namespace GameScripts::Unblock;
        UnblockGameController* c = unblock_test::Controller();
        ASSERT_TRUE(c);
        std::vector<UnblockMVP::UnblockStep> path;
        ASSERT_GE(UnblockMVP::SolveUnblock(*c->levelModel()->Matrix, &path), 0);
        for (const UnblockMVP::UnblockStep& step : path) {
            ASSERT_TRUE(unblock_test::Controller());
            unblock_test::DragStep(host, step, step.direction == UnblockMVP::MovementDirection::Right ? 0.8f : 1.0f);
        }
    }

    // Presses on the first cell, slides through the others a few frames per cell, and lifts.
    void DrawThrough(const std::vector<engine::Vector3>& points) {
        engine::testing::Press(host, ScreenOf({points.front().x, points.front().y}));
        for (size_t i = 1; i < points.size(); ++i) {
            const engine::Vector2 from = ScreenOf({points[i - 1].x, points[i - 1].y});
            const engine::Vector2 to = ScreenOf({points[i].x, points[i].y});
            for (int step = 1; step <= 3; ++step) {
                const float t = static_cast<float>(step) / 3.0f;
                engine::testing::MoveTo(host, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            }
        }
        engine::testing::Release(host);
    }

    // The level's stored lines, drawn one by one by touch.
    void SolvePaths(Shell::GameSC* game) {
        using namespace GameScripts::Paths;
        engine::GameObject* go = Find("PathsGame");
        ASSERT_TRUE(go);
        engine::Ref<PathsGameController> c(go->GetComponent<PathsGameController>());
        ASSERT_TRUE(host.StepUntil([&] { return !c || c->Rules(); }, 60));
        const int level = game->levelData()->indexInTheListOfThisTypeOfGame() + 1;
        for (const auto& line : paths_test::StoredSolution("Paths", level)) {
            ASSERT_TRUE(c);
            std::vector<engine::Vector3> points;
            for (const GameScripts::Cell& cell : line) points.push_back(c->CellAt(cell)->transform()->position());
            DrawThrough(points);
        }
    }

    // The level's stored path, drawn in one slide from the start.
    void SolvePathsSingle(Shell::GameSC* game) {
        using namespace GameScripts::PathsSingle;
        engine::GameObject* go = Find("PathsSingleGame");
        ASSERT_TRUE(go);
        engine::Ref<PathSingleGameController> c(go->GetComponent<PathSingleGameController>());
        ASSERT_TRUE(host.StepUntil([&] { return !c || c->Rules(); }, 60));
        const int level = game->levelData()->indexInTheListOfThisTypeOfGame() + 1;
        std::vector<engine::Vector3> points;
        const auto solution = paths_test::StoredSolution("PathsSingle", level);
        for (const GameScripts::Cell& cell : solution.front())
            points.push_back(c->CellAt(cell)->transform()->position());
        DrawThrough(points);
    }

    // Drags every stone of the solver's right-hand group from the left pan to the right one.
    void SolveWeights(Shell::GameSC*) {
        using namespace GameScripts::Weights;
        engine::GameObject* go = Find("WeightsGame");
        ASSERT_TRUE(go);
        engine::Ref<WeightsGameController> c(go->GetComponent<WeightsGameController>());
        std::vector<engine::Ref<WeightsItem>> stones;
        std::vector<float> weights;
        for (WeightsItem* s : c->Stones()) {
            stones.emplace_back(s);
            weights.push_back(s->Weight());
        }
        auto split = GameScripts::Weights::SolveWeights(weights);
        ASSERT_TRUE(split);
        for (size_t i = 0; i < stones.size(); ++i) {
            if ((*split)[i] != 1) continue;
            ASSERT_TRUE(c && stones[i]);
            // the stone's pebble lies below its picture's middle
            const engine::Vector3 from = stones[i]->transform()->position() + engine::Vector3{0, -0.1f, 0};
            const engine::Vector3 to = c->_weightsContainers[1]->transform()->position();
            engine::testing::Drag(host, ScreenOf({from.x, from.y}), ScreenOf({to.x, to.y}), 12);
            host.StepSeconds(1.0f);
        }
    }

    void Solve(Shell::GameSC* game) {
        engine::Ref<Shell::GameSC> screen(game);
        switch (game->levelData()->logicGameType()) {
            case LogicGameType::Puzzle: SolvePuzzle(game); break;
            case LogicGameType::Memory: SolveMemory(game); break;
            case LogicGameType::Pipes: SolvePipes(game); break;
            case LogicGameType::Lasers: SolveLasers(game); break;
            case LogicGameType::Ropes: SolveRopes(game); break;
            case LogicGameType::SticksFigures: SolveSticks(game); break;
            case LogicGameType::Untangle: SolveUntangle(game); break;
            case LogicGameType::Equations: SolveEquations(game); break;
            case LogicGameType::Sort: SolveSort(game); break;
            case LogicGameType::Maze: ASSERT_TRUE(maze_test::PlayByTouches(host, 60)); break;
            case LogicGameType::Unblock: SolveUnblock(game); break;
            case LogicGameType::Paths: SolvePaths(game); break;
            case LogicGameType::PathsSingle: SolvePathsSingle(game); break;
            case LogicGameType::Weights: SolveWeights(game); break;
            case LogicGameType::Figures: figures_test::PlayStoredPlacement(host, 1); break;
            case LogicGameType::Differences: differences_test::FindAll(host, differences_test::Controller()); break;
            default: FAIL() << "no solver";
        }
        host.StepUntil([&] { return !screen || screen->completed(); }, 120);
    }
};

}  // namespace app_flow
