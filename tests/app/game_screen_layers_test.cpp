// The game screen's layers: the debug toolbar only in a developer build, and a held piece drawn
// over the board and every other piece until it is let go.

#include <map>

#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "quendle/framework/abstract_game_controller.h"
#include "shell/core/settings_manager.h"
#include "tests/app/app_flow_support.h"

namespace app_flow {
namespace {

class GameScreenLayers : public AppFlowFixture {};

TEST_F(GameScreenLayers, TheDebugToolbarShowsOnlyInADeveloperBuild) {
    StartAnswered();
    Shell::SettingsManager::Instance()->GetDebugConfig().EnableDebugMode();
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Find("DebugToolbar") != nullptr, Shell::DeveloperModeBuilt());
}

// The screen's spare entry points: the debug actions put the toolbar back up as the start did (in a
// developer build only), and the tutorial entry runs the first-level tutorial again.
TEST_F(GameScreenLayers, TheDebugActionsShowTheToolbarOnlyInADeveloperBuildAndTheTutorialEntryRunsTheTutorial) {
    StartAnswered();
    Shell::SettingsManager::Instance()->GetDebugConfig().EnableDebugMode();
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->_debugToolbar.get(), nullptr);
    game->_debugToolbar->SetActive(false);
    game->DebugActions(true);
    EXPECT_EQ(game->_debugToolbar->activeSelf(), Shell::DeveloperModeBuilt());
    const size_t runs = host.LogCount("FirstLevelTutorialControler : TryRun");
    EXPECT_EQ(runs, 1u);
    game->TryRunUIFirstLevelTutorial();
    EXPECT_EQ(host.LogCount("FirstLevelTutorialControler : TryRun"), runs + 1);
}

// How a kind's piece is taken up: pressed where it takes presses and moved a little, or, for the
// balls, by a tap on their tube.
enum class Pick { Press, Tube };

struct HeldPieceCase {
    LogicGameType type;
    Pick pick;
};

class HeldPieceLayers : public AppFlowFixture, public ::testing::WithParamInterface<HeldPieceCase> {
protected:
    // Where a press takes the piece: the first collider under it, else its own position.
    static engine::Vector2 PressPoint(engine::GameObject* piece) {
        auto colliders = piece->GetComponentsInChildren<engine::Collider2D>();
        engine::Vector3 p = colliders.empty() ? piece->transform()->position() : colliders.front()->transform()->position();
        return ScreenOf({p.x, p.y});
    }
};

TEST_P(HeldPieceLayers, AHeldPieceDrawsOverTheOthersAndGoesBackToItsLayerWhenLetGo) {
    const HeldPieceCase c = GetParam();
    StartAnswered();
    Shell::GameSC* game = OpenLevel(c.type, 0);
    ASSERT_TRUE(game);
    auto* controller = dynamic_cast<GameScripts::Abstractions::AbstractGameController*>(game->adapter());
    ASSERT_TRUE(controller);
    ASSERT_FALSE(controller->itemsOnPanel().empty());
    engine::Ref<engine::GameObject> piece;
    int tube = -1;
    if (c.pick == Pick::Tube) {
        // the top ball of the first tube holding one
        for (int i = 0; tube < 0 && sort_test::Tube(i); ++i)
            if (auto balls = sort_test::Tube(i)->Balls(); !balls.empty()) {
                piece = balls.back()->gameObject();
                tube = i;
            }
    } else {
        piece = controller->itemsOnPanel().front()->GetGameObject();
    }
    ASSERT_TRUE(piece);
    std::map<uint64_t, int> restingLayers;
    for (auto* r : piece->GetComponentsInChildren<engine::Renderer>(true))
        restingLayers[r->InstanceId()] = r->sortingLayerValue();
    ASSERT_FALSE(restingLayers.empty());

    const engine::Vector2 at = PressPoint(piece.get());
    if (c.pick == Pick::Tube) {
        sort_test::TapTube(host, tube);
    } else {
        engine::testing::Press(host, at);
        for (int i = 1; i <= 6; ++i) engine::testing::MoveTo(host, at + engine::Vector2{0, -10.0f * static_cast<float>(i)});
    }
    host.Step(2);

    std::set<uint64_t> others;
    for (engine::GameObject* root : controller->gameObject()->scene()->GetRootGameObjects())
        for (auto* r : root->GetComponentsInChildren<engine::Renderer>())
            if (!restingLayers.count(r->InstanceId())) others.insert(r->InstanceId());
    // Each camera draws the game's scene in turn; the last pass is what shows. Every picture of
    // the held piece comes again after the last picture of anything else in the game's scene.
    engine::RenderSystem::Get().Build();
    const auto& commands = engine::RenderSystem::Get().drawList().commands;
    std::optional<size_t> lastOther;
    std::set<uint64_t> held;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (others.count(commands[i].source_id)) lastOther = i;
        if (restingLayers.count(commands[i].source_id)) held.insert(commands[i].source_id);
    }
    ASSERT_TRUE(lastOther && !held.empty());
    std::set<uint64_t> heldAfter;
    for (size_t i = *lastOther + 1; i < commands.size(); ++i)
        if (restingLayers.count(commands[i].source_id)) heldAfter.insert(commands[i].source_id);
    EXPECT_EQ(heldAfter, held) << "the held piece is drawn under " << commands[*lastOther].label;

    if (c.pick == Pick::Tube) {
        sort_test::TapTube(host, tube);
    } else {
        engine::testing::Release(host);
    }
    host.StepSeconds(1.5f);
    ASSERT_TRUE(piece);
    for (auto* r : piece->GetComponentsInChildren<engine::Renderer>(true))
        EXPECT_EQ(r->sortingLayerValue(), restingLayers[r->InstanceId()]) << r->gameObject()->name() << " stays lifted";
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeldPieceLayers,
                         ::testing::Values(HeldPieceCase{LogicGameType::Figures, Pick::Press},
                                           HeldPieceCase{LogicGameType::Weights, Pick::Press},
                                           HeldPieceCase{LogicGameType::SticksFigures, Pick::Press},
                                           HeldPieceCase{LogicGameType::Equations, Pick::Press},
                                           HeldPieceCase{LogicGameType::Sort, Pick::Tube}),
                         [](const auto& info) { return std::string(Kestrova::ToText(info.param.type)); });

}  // namespace
}  // namespace app_flow
