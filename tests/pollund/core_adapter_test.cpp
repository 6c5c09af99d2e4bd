/*
 * Runs a minimal game kind through the loader, the scene's adapter and back to the shell. The
 * fixture writes a four-level file, registers a scene builder that wires controller, getters and
 * camera to the adapter, and sets a listener on the completion channel. Load starts a load and
 * steps the host until the callback has handed over the adapter. The tests then compare board,
 * field and camera with the level asked for, and cover bad levels, bad indices, a scene opened
 * without the loader and missing parts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contract/input/input_controllers.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "pollund/core/board_data.h"
#include "pollund/core/game_scene.h"

using namespace Kestrova;
using Kestrova::Core::BoardData;
using Kestrova::Core::Coord;
using Runtime::Managers::Events::BoolGameEvent;
using Runtime::Managers::Events::BoolGameEventListener;

namespace {

// A minimal kind: its level is {"rows": r, "cols": c}; an unreadable one falls back to 1 × 1.
class TestKindController : public BaseGameSceneController, public GameCommonEvents {
public:
    std::unique_ptr<BoardData> board;
    void Win() { RaiseGameDidComplete(); }

protected:
    // The base's Run is awaited before _levelJson is read. Both keys go into a separate coordinate
    // that replaces the size only when both succeed: {"rows": 3} fills read.row with 3 but still
    // ends as a 1 × 1 board.
    engine::Routine Run() override {
        co_await BaseGameSceneController::Run();
        LevelRecordReader reader("TestKindController");
        Coord size(1, 1);
        if (reader.Parse(_levelJson)) {
            Coord read;
            if (reader.ReadInt("rows", read.row) && reader.ReadInt("cols", read.col)) size = read;
        }
        // The board has to exist before the load is announced, because TestFieldGetter::Calculate
        // reads its size through the controller.
        board = std::make_unique<BoardData>(size);
        RaiseGameDidLoad();
    }
};

class TestFieldGetter : public BaseGameFieldParametersGetter {
public:
    engine::Ref<TestKindController> controller;
    // Cells sit one unit apart from 0, so the centre along a side of n cells is n / 2 - 0.5. For 2
    // rows and 3 columns that gives a size of (3, 2) and a centre of (1, 0.5).
    void Calculate() override {
        Coord s = controller->board->BoardSize();
        _gameFieldSize = {static_cast<float>(s.col), static_cast<float>(s.row)};
        _gameFieldPosition = {s.col * 0.5f - 0.5f, s.row * 0.5f - 0.5f};
    }
};

class TestTutorialGetter : public BaseTutorialParametersGetter {
public:
    void Calculate() override { _tutorialParameters = std::make_shared<PipesTutorialParameters>(engine::Vector2{1, 2}); }
};

constexpr const char* kScene = "TestKindScene";

class AdapterFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    // Initialised from host, so it must stay declared after it.
    std::filesystem::path root = host.dataDir() / "assets";
    std::shared_ptr<BaseLevelsConfig> config = std::make_shared<BaseLevelsConfig>(kScene, "Levels/test");
    std::shared_ptr<BoolGameEvent> completion = engine::Resources::Shared<BoolGameEvent>("Events/TestComplete");
    int completions = 0;
    int callbacks = 0;
    LogicGameAdapterRef adapter;

    void SetUp() override {
        std::filesystem::create_directories(root / "Levels");
        // Level 0 is sound, level 1 lacks a key, level 2 has a text that is no number, and level 3
        // gives its rows as the text "4". The tests pick levels by these positions.
        std::ofstream(root / "Levels" / "test.json")
            << R"([{"rows": 2, "cols": 3}, {"rows": 3}, {"rows": "x", "cols": 1}, {"rows": "4", "cols": 5}])";
        engine::Application::SetAssetsPath(root);
        auto levels = config;
        auto channel = completion;
        // The builder captures shared pointers instead of the fixture, so it keeps the config and
        // channel alive by itself.
        engine::SceneManager::Register(kScene, [levels, channel](engine::Scene&) {
            auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
            engine::GameObject* go = engine::GameObject::Create("Game");
            auto* controller = go->AddComponent<TestKindController>();
            controller->_levelsConfig = levels;
            // Used when the scene is opened without the loader. Level 3 has 20 cells, which tells
            // it apart from level 0 with 6 and from the fallback with 1.
            controller->_debugSceneParameters.levelIndexFromJson = 3;
            auto* field = go->AddComponent<TestFieldGetter>();
            field->controller = controller;
            auto* adapter = go->AddComponent<BaseGameLoaderAdapter>();
            adapter->_gameSceneController = controller;
            adapter->_gameFieldParametersGetter = field;
            adapter->_tutorialParametersGetter = go->AddComponent<TestTutorialGetter>();
            adapter->_camera = camera;
            adapter->_gameDidCompleteEvent = channel;
            adapter->_additionalGameFieldSize = {0.5f, 0};
        });
        auto* listener = engine::GameObject::Create("Shell")->AddComponent<BoolGameEventListener>();
        listener->SetEvent(completion);
        // A false result adds nothing, so completions counts wins alone.
        listener->response.AddListener([this](bool won) { completions += won ? 1 : 0; });
    }
    // The assets path is set statically, so it is cleared for the tests that follow.
    void TearDown() override { engine::Application::SetAssetsPath({}); }

    // The loader is local but stays alive through the five steps, in which the scene opens and the
    // callback arrives.
    void Load(int index) {
        GameLoader loader(config);
        loader.LoadLogicGame(std::make_shared<CommonInputLogicGameData>(index, nullptr), [this](LogicGameAdapterRef a) {
            ++callbacks;
            adapter = a;
        });
        host.Step(5);
    }
    TestKindController* Controller() {
        return engine::GameObject::Find("Game")->GetComponent<TestKindController>();
    }
};

TEST_F(AdapterFixture, ALoadBuildsTheBoardCentresTheCameraAndCallsBackOnce) {
    Load(0);
    ASSERT_EQ(callbacks, 1);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(Controller()->board->Cells().size(), 6u);
    // The field is 3 columns wide plus the 0.5 added on the adapter.
    EXPECT_EQ(adapter->GetGameFieldSize(), (engine::Vector2{3.5f, 2}));
    EXPECT_EQ(adapter->GetGameFieldPosition(), (engine::Vector2{1, 0.5f}));
    EXPECT_EQ(engine::GameObject::Find("Camera")->transform()->position(), (engine::Vector3{1, 0.5f, -10}));
    EXPECT_EQ(adapter->GetBottomGameDraggableElementsPanelHeightInUnits(), 0);
    EXPECT_FALSE(adapter->GameHaveTurns());
    auto tutorial = adapter->GetTutorialParameters<PipesTutorialParameters>();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->PipePosition(), (engine::Vector2{1, 2}));
    // Asking for the wrong parameter type gives null and a log line instead of a bad cast.
    EXPECT_FALSE(adapter->GetTutorialParameters<MemoryTutorialParameters>());
    EXPECT_TRUE(host.LogContains("of another type"));
    int tutorialAnswers = 0;
    // A "no" adds 1 and a "yes" adds 10, so a total of 1 means a single call that said there is no
    // tutorial.
    adapter->StartTutorialIfExist([&](bool has) { tutorialAnswers += has ? 10 : 1; });
    EXPECT_EQ(tutorialAnswers, 1);
    // The parameters handed to the scene are static. They must be used up by the load, or a scene
    // opened later could pick them up.
    EXPECT_FALSE(BaseGameLoaderAdapter::HasStoredParameters());
    EXPECT_FALSE(BaseGameSceneController::StoredSceneParameters());
}

TEST_F(AdapterFixture, ACompletionIsForwardedOncePerLoad) {
    Load(3);
    ASSERT_EQ(callbacks, 1);
    EXPECT_EQ(Controller()->board->Cells().size(), 20u) << "\"4\" reads as 4";
    EXPECT_EQ(completions, 0);
    Controller()->Win();
    // The second win is raised on purpose: the adapter forwards the first and drops the repeat.
    Controller()->Win();
    EXPECT_EQ(completions, 1);
}

// Each unreadable level logs and falls back to the kind's board; the shell is still called back.
TEST_F(AdapterFixture, AnUnreadableLevelStillLoadsTheFallbackBoard) {
    struct Case {
        int index;
        const char* error;
    };
    const Case cases[] = {
        {1, "TestKindController : Level has no key 'cols'"},
        {2, "TestKindController : Level key 'rows' is not a decimal int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Counter and log are cleared per case, so a line or call from the previous level cannot
        // satisfy the checks.
        callbacks = 0;
        host.ClearLog();
        Load(c.index);
        EXPECT_TRUE(host.LogContains(c.error));
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(Controller()->board->Cells().size(), 1u);
        (void)engine::SceneManager::UnloadSceneAsync(kScene);
        // The step lets the unload finish, so that Controller() finds the next case's "Game" and
        // not this one.
        host.Step();
    }
}

// An index outside the levels fails the load: logged, no scene, one call back with no game.
TEST_F(AdapterFixture, AnIndexOutsideTheLevelsFailsTheLoad) {
    // With four levels, 4 is the first index past the end.
    for (int index : {4, 7, -1}) {
        SCOPED_TRACE(index);
        callbacks = 0;
        // Emptied first, so an empty adapter below speaks for this load.
        adapter = LogicGameAdapterRef();
        host.ClearLog();
        Load(index);
        EXPECT_TRUE(host.LogContains(engine::Format(
            "BaseGameLoaderAdapter : Level index {0} is outside the 4 levels of 'Levels/test'; the load fails", index)));
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(adapter);
        EXPECT_EQ(engine::GameObject::Find("Game"), nullptr);
        EXPECT_FALSE(BaseGameLoaderAdapter::HasStoredParameters());
    }
}

TEST_F(AdapterFixture, ASceneOpenedDirectlyUsesTheDebugLevelAndCallsNoOne) {
    host.LoadScene(kScene, engine::LoadSceneMode::Additive);
    host.Step(5);
    EXPECT_EQ(Controller()->board->Cells().size(), 20u);
    EXPECT_EQ(callbacks, 0);
    // Level 3 has 4 rows and 5 columns, so the centre is (5 / 2 - 0.5, 4 / 2 - 0.5) = (2, 1.5).
    EXPECT_EQ(engine::GameObject::Find("Camera")->transform()->position(), (engine::Vector3{2, 1.5f, -10}));
}

TEST(AdapterTest, AControllerWithoutTheEventsLeavesTheAdapterUnhooked) {
    engine::testing::TestHost host;
    engine::GameObject* go = engine::GameObject::Create("Game");
    // Unlike TestKindController it does not inherit GameCommonEvents, so the adapter has nothing
    // to listen to and logs that.
    class PlainController : public BaseGameSceneController {};
    engine::BuildDeferred([&] {
        auto* adapter = go->AddComponent<BaseGameLoaderAdapter>();
        adapter->_gameSceneController = go->AddComponent<PlainController>();
    });
    host.Step();
    EXPECT_TRUE(host.LogContains(
        "BaseGameLoaderAdapter : _gameSceneController not having realized interface IGameCommonEvents"));
}

TEST(AdapterTest, ALoaderWithoutAConfigLoadsNothingAndFails) {
    engine::testing::TestHost host;
    GameLoader loader;
    int failures = 0;
    loader.LoadLogicGame(std::make_shared<CommonInputLogicGameData>(),
                         [&](LogicGameAdapterRef a) { failures += a ? 10 : 1; });
    // The steps give a second, late callback the chance to show up in the count.
    host.Step(3);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(host.LogContains("GameLoader : No levels config"));
    EXPECT_FALSE(BaseGameLoaderAdapter::HasStoredParameters());
}

}  // namespace
