// The kinds' sound cues through the real game screen: a piece picked starts the pick sound once,
// the same piece dropped starts the drop sound once, and with the player's Sounds switch off
// neither plays. A Quendle kind (matchsticks) and a Pollund kind (lasers) are dragged by touch.

#include <functional>

#include "engine/audio/audio.h"
#include "shell/core/settings_manager.h"
#include "tests/quendle/kind_screen_support.h"

namespace {

using namespace app_flow;

// Where a piece of the open level is picked up and where it is put down, in world units.
using PickAndDrop = std::function<std::pair<engine::Vector2, engine::Vector2>()>;

struct SoundCase {
    const char* name;
    LogicGameType type;
    int index;
    PickAndDrop piece;
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

std::pair<engine::Vector2, engine::Vector2> FirstStickMove() {
    using namespace GameScripts::SticksFigures;
    auto* c = Find("SticksFiguresGame")->GetComponent<SticksFigureGameController>();
    auto moves = SolveSticksLevel(c->level());
    if (!moves || moves->empty()) return {};
    auto place = [&](const StickSpot& spot) -> SticksFigurePlace* {
        if (spot.IsPanel()) return c->_placeSpawnerW->Places()[static_cast<size_t>(spot.col)];
        return c->_interactivePlaceSpawner->PlaceAt(spot.row, spot.col);
    };
    const engine::Vector3 from = place(moves->front().from)->GetPosition(), to = place(moves->front().to)->GetPosition();
    return {{from.x, from.y}, {to.x, to.y}};
}

std::pair<engine::Vector2, engine::Vector2> FirstMirrorMove() {
    auto* game = FindComponent<Shell::GameSC>();
    auto tutorial = game->adapter()->GetTutorialParameters<Kestrova::LaserTutorialParameters>();
    if (!tutorial) return {};
    return {tutorial->FirstObstaclePosition(), tutorial->WinningObstaclePosition()};
}

class GameScreenSoundsTest : public kind_test::FreshGameScreenFixture,
                             public ::testing::WithParamInterface<SoundCase> {
protected:
    static int Started(const char* clip) {
        int n = 0;
        for (const auto& played : engine::AudioSystem::History()) n += played.clip == clip;
        return n;
    }

    // The piece pressed and moved halfway, then let go a little short of its target, so that it
    // settles there by itself; the sounds started by the pick, and by the end.
    void DragPiece(int& tapsAtPick, int& untapsAtPick) {
        const auto [from, to] = GetParam().piece();
        ASSERT_NE(from, to) << "no piece to move";
        const engine::Vector2 a = ScreenOf(from), b = ScreenOf(to) + engine::Vector2{12, 12};
        engine::AudioSystem::ClearHistory();
        engine::testing::Press(host, a);
        for (int step = 1; step <= 6; ++step) engine::testing::MoveTo(host, a + (b - a) * (static_cast<float>(step) / 12));
        tapsAtPick = Started("tap");
        untapsAtPick = Started("untap");
        for (int step = 7; step <= 12; ++step) engine::testing::MoveTo(host, a + (b - a) * (static_cast<float>(step) / 12));
        engine::testing::Release(host);
        host.StepSeconds(1);
    }
};

TEST_P(GameScreenSoundsTest, APickAndADropEachStartTheirSoundOnce) {
    StartAnswered();
    ASSERT_NE(OpenLevel(GetParam().type, GetParam().index), nullptr);
    int taps = 0, untaps = 0;
    DragPiece(taps, untaps);
    EXPECT_EQ(taps, 1) << "the pick";
    EXPECT_EQ(untaps, 0);
    EXPECT_EQ(Started("tap"), 1);
    EXPECT_EQ(Started("untap"), 1) << "the drop";
}

TEST_P(GameScreenSoundsTest, WithSoundsOffNeitherPlays) {
    StartAnswered();
    ASSERT_NE(OpenLevel(GetParam().type, GetParam().index), nullptr);
    ASSERT_TRUE(Shell::SettingsManager::Instance());
    Shell::SettingsManager::Instance()->SetSoundsEnabled(false);
    int taps = 0, untaps = 0;
    DragPiece(taps, untaps);
    EXPECT_EQ(Started("tap"), 0);
    EXPECT_EQ(Started("untap"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameScreenSoundsTest,
                         ::testing::Values(SoundCase{"Matchsticks", LogicGameType::SticksFigures, 0, FirstStickMove},
                                           SoundCase{"Lasers", LogicGameType::Lasers, 0, FirstMirrorMove}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
