// The hand-cursor tutorial: its cursor visits the points of each kind's tutorial record, and a
// touch, a missing record or a kind without an animation ends it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "app/tutorial_parts.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "pollund/core/levels.h"
#include "shell/ui/logic_game_tutorial.h"

using namespace Shell;
using engine::Vector2;

namespace {

using Getter = engine::InterfaceRef<Kestrova::ITutorialParametersGetter>;

// Runs the hand tutorial against loaded game levels and against a fake that only hands out a
// record. For the levels, Kinds() says how to register and load each game and which points its
// record holds, and one test steps frames until the cursor has been on those points in order. The
// tests built on FakeGame pick the record themselves and so reach the early endings, the start
// delay and the tap pulse without loading a level. The tutorial gets the fake by pointer, so the
// fake must stay alive while the tutorial can still ask for its record.
struct FakeGame : Kestrova::ITutorialParametersGetter {
    std::shared_ptr<Kestrova::TutorialParameters> record;
    std::shared_ptr<Kestrova::TutorialParameters> GetTutorialParametersRecord() override { return record; }
};

// One row of the table. The visits function reads the record through the adapter, so it can be
// called only once the level is loaded.
struct Kind {
    const char* name;
    LogicGameType type;
    std::function<void()> registerScene;
    std::function<std::shared_ptr<Kestrova::BaseLevelsConfig>()> config;
    // The points the cursor visits in one cycle and the first of the next, from the record.
    std::function<std::vector<Vector2>(Kestrova::ILogicGameAdapter&)> visits;
};

// A list that ends with its first point again makes the cursor prove that it starts a second
// cycle: puzzle expects first, second, first. Pipes has a single point, because its record holds
// just one.
std::vector<Kind> Kinds() {
    using namespace Kestrova;
    return {
        {"puzzle", LogicGameType::Puzzle, app::RegisterPollundPuzzleScene, [] { return app::PollundPuzzleLevelsConfig(); },
         [](ILogicGameAdapter& a) {
             auto r = a.GetTutorialParameters<PuzzleTutorialParameters>();
             return std::vector<Vector2>{r->FirstPuzzlePosition(), r->SecondPuzzlePosition(), r->FirstPuzzlePosition()};
         }},
        {"memory", LogicGameType::Memory, app::RegisterPollundMemoryScene, [] { return app::PollundMemoryLevelsConfig(); },
         [](ILogicGameAdapter& a) {
             auto r = a.GetTutorialParameters<MemoryTutorialParameters>();
             return std::vector<Vector2>{r->FirstCardPosition(), r->SecondCardPosition(), r->FirstCardPosition()};
         }},
        {"pipes", LogicGameType::Pipes, app::RegisterPollundPipesScene, [] { return app::PollundPipesLevelsConfig(); },
         [](ILogicGameAdapter& a) {
             return std::vector<Vector2>{a.GetTutorialParameters<PipesTutorialParameters>()->PipePosition()};
         }},
        {"laser", LogicGameType::Lasers, app::RegisterPollundLaserScene, [] { return app::PollundLaserLevelsConfig(); },
         [](ILogicGameAdapter& a) {
             auto r = a.GetTutorialParameters<LaserTutorialParameters>();
             return std::vector<Vector2>{r->FirstObstaclePosition(), r->WinningObstaclePosition(),
                                         r->FirstObstaclePosition()};
         }},
        {"ropes", LogicGameType::Ropes, app::RegisterPollundRopesScene, [] { return app::PollundRopesLevelsConfig(); },
         [](ILogicGameAdapter& a) {
             // Four dots in the order the rope is drawn, then the first again, which makes five
             // visits.
             auto r = a.GetTutorialParameters<RopesTutorialParameters>();
             return std::vector<Vector2>{r->FirstDotPosition(), r->SecondDotPosition(), r->ThirdDotPosition(),
                                         r->FourthDotPosition(), r->FirstDotPosition()};
         }},
    };
}

// Drops z, so the comparison with record points is made in the plane.
Vector2 CursorAt(const LogicGameTutorialController* tutorial) {
    engine::Vector3 p = tutorial->Cursor()->transform()->position();
    return {p.x, p.y};
}

// An empty component that only gives MoveAnimation something to start its coroutine on.
class Runner : public engine::Component {};

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(HandTutorialTest, CursorVisitsEachKindsTutorialPointsInOrder) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        engine::testing::TestHost host;
        app::RegisterTutorialParts();
        kind.registerScene();
        Kestrova::testing::ShellStandIn shell;
        Kestrova::GameLoader loader(kind.config());
        ASSERT_TRUE(shell.LoadAndWait(host, loader, 0));
        ASSERT_TRUE(shell.FitCamera());
        Kestrova::ILogicGameAdapter* game = shell.adapter().get();
        ASSERT_NE(game, nullptr);
        // Read after the level is loaded and the camera fitted, and before the tutorial starts, so
        // the points are those of the scene as the cursor will find it.
        const std::vector<Vector2> expected = kind.visits(*game);
        // Asking for the base record type works for every kind, since only the delay is needed.
        const float delay = game->GetTutorialParameters<Kestrova::TutorialParameters>()->DelayBeforeStart();

        auto* tutorial = app::AddHandTutorial(nullptr, shell.camera());
        int finished = 0;
        tutorial->StartTutorial(kind.type, Getter(game), [&finished] { ++finished; });
        ASSERT_NE(tutorial->Cursor(), nullptr);
        EXPECT_FALSE(tutorial->Cursor()->activeSelf());  // hidden through the start delay

        size_t next = 0;
        // A negative value means the cursor has not been seen yet; the first frame that finds it
        // active replaces it, and later frames leave it alone.
        float shownAt = -1;
        // The limit of 720 frames keeps a cursor that never arrives from hanging the test; the
        // loop ends sooner once all points are visited.
        for (int frame = 0; frame < 60 * 12 && next < expected.size(); ++frame) {
            host.Step();
            if (shownAt < 0 && tutorial->Cursor()->activeSelf()) shownAt = engine::Time::time();
            // Counts at most one point per frame and only the one that is due, so points reached
            // in the wrong order do not advance it. The narrow tolerance means the cursor has to
            // land on a point; sweeping past between two frames is not enough.
            if (tutorial->Cursor()->activeSelf() && Distance(CursorAt(tutorial), expected[next]) < 1e-3f) ++next;
        }
        EXPECT_EQ(next, expected.size()) << "visited " << next << " of the points";
        EXPECT_GE(shownAt, delay);
        EXPECT_EQ(finished, 0);  // it cycles until a touch

        // The press alone ends the tutorial and reports it; the release comes only after the
        // checks.
        engine::testing::Press(host, {540, 960});
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(tutorial->IsPlaying());
        EXPECT_EQ(tutorial->_container, nullptr);
        engine::testing::Release(host);
        tutorial->StopTutorial();  // a second stop does nothing
        EXPECT_EQ(finished, 1);
    }
}

// Three causes share one ending: a kind with no animation although a record exists, a kind with no
// record, and a record whose type belongs to another kind. In all three the callback runs once and
// no container remains.
TEST(HandTutorialTest, WithoutAPlayableRecordItFinishesAtTheFirstResumptionWithoutACursor) {
    struct Case {
        const char* name;
        LogicGameType kind;
        std::shared_ptr<Kestrova::TutorialParameters> record;
    };
    const std::vector<Case> cases = {
        {"kind without an animation", LogicGameType::Differences,
         std::make_shared<Kestrova::PipesTutorialParameters>(Vector2{1, 1})},
        {"no record", LogicGameType::Pipes, nullptr},
        {"record of another kind", LogicGameType::Pipes,
         std::make_shared<Kestrova::PuzzleTutorialParameters>(Vector2{0, 0}, Vector2{1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestHost host;
        app::RegisterTutorialParts();
        FakeGame game;
        game.record = c.record;
        auto* tutorial = app::AddHandTutorial(nullptr, nullptr);
        int finished = 0;
        tutorial->StartTutorial(c.kind, Getter(&game), [&finished] { ++finished; });
        // StartTutorial must not call back from inside itself, so the caller has it returned
        // before the finish arrives on the next frame.
        EXPECT_EQ(finished, 0);
        host.Step();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(tutorial->_container, nullptr);
    }
}

TEST(HandTutorialTest, ATouchDuringTheStartDelayEndsItBeforeTheCursorShows) {
    engine::testing::TestHost host;
    app::RegisterTutorialParts();
    FakeGame game;
    game.record = std::make_shared<Kestrova::PipesTutorialParameters>(Vector2{1, 2});
    // With a delay of 2, the check after one second falls in the middle of the wait, when the
    // cursor object exists but is inactive.
    game.record->SetDelayBeforeStart(2);
    auto* tutorial = app::AddHandTutorial(nullptr, nullptr);
    int finished = 0;
    tutorial->StartTutorial(LogicGameType::Pipes, Getter(&game), [&finished] { ++finished; });
    // Held as a Ref because the touch leads to the cursor's destruction, which is checked one
    // frame later.
    engine::Ref<engine::GameObject> cursor(tutorial->Cursor());
    host.StepSeconds(1);
    EXPECT_FALSE(cursor->activeSelf());
    engine::testing::Tap(host, {100, 100});
    EXPECT_EQ(finished, 1);
    host.Step();
    EXPECT_FALSE(cursor);
}

TEST(HandTutorialTest, TapPulseShrinksFromACameraSizedRestAndBack) {
    engine::testing::TestHost host;
    app::RegisterTutorialParts();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(10);
    FakeGame game;
    game.record = std::make_shared<Kestrova::PipesTutorialParameters>(Vector2{1, 2});
    auto* tutorial = app::AddHandTutorial(nullptr, camera);
    tutorial->StartTutorial(LogicGameType::Pipes, Getter(&game), nullptr);
    // The first pulse starts from the template's scale and ends at the rest; the next ones pulse
    // between the rest, 10 x 0.2 = 2, and 0.8 of it.
    host.StepSeconds(0.9f);
    // Both starting values lie outside the expected range of 1.6 to 2, so the first frame already
    // replaces them.
    float smallest = 10, largest = 0;
    // The window must span at least one full pulse, or one of the two extremes would be missed.
    for (int frame = 0; frame < 120; ++frame) {
        host.Step();
        const float s = tutorial->Cursor()->transform()->localScale().x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
    }
    EXPECT_NEAR(smallest, 1.6f, 0.03f);
    EXPECT_NEAR(largest, 2, 0.01f);
}

TEST(HandTutorialTest, AMoveOfFewerThanTwoPointsEndsAtOnce) {
    engine::testing::TestHost host;
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    engine::GameObject* cursor = engine::GameObject::Create("Cursor");
    cursor->transform()->SetPosition({3, 3, 0});
    MoveAnimation::Parameters p;
    p.parentForStartCoroutine = runner;
    p.go = cursor;
    p.positions = {{1, 1}};
    // The animation starts on construction, with no separate call. Given one point it must not
    // play, and the cursor stays at (3, 3) instead of jumping to (1, 1).
    MoveAnimation move(p);
    EXPECT_FALSE(move.IsPlaying());
    EXPECT_EQ(cursor->transform()->position(), (engine::Vector3{3, 3, 0}));
}

}  // namespace
