#pragma once
// The game screen: plays one level of any kind. It takes its parameters from the static slot,
// asks the game registry to load the kind's scene beside its own, fits its camera to the game
// field between the toolbars and the safe area, and runs the toolbar, pause, skip, restart and
// completion.
//
//   Shell::GameSC::Load({LogicGameType::Pipes, 0}, true);   // every way into a level
//
// The screen reaches the game only through the contract: the registry, the adapter it hands
// back, and the completion, counter and button channels. A load that does not call back within
// _loadTimeOut seconds (or calls back without a usable game) is logged and the main menu opens.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "contract/camera/base_camera_controller.h"
#include "contract/game_events.h"
#include "contract/interfaces.h"
#include "core/popups/popups_controller.h"
#include "core/review/base_review_controller.h"
#include "engine/core/engine.h"
#include "shell/core/app_config.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/scenes_helper.h"
#include "shell/screens/game_texts.h"
#include "shell/ui/pause_popup_vc.h"

namespace engine {
class Camera;
class Image;
class LayoutElement;
class RectTransform;
class Text;
}  // namespace engine

namespace Shell {

class BaseAC;
class FirstLevelTutorialControler;
class LogicGameTutorialController;
class LevelCompleteSC;

// Lifts a picked piece onto its own sorting layer while it is held.
class PickedItemVisualController : public engine::Component {
public:
    static constexpr const char* kPickedItemSortingLayer = "PickedItem";
    std::string _pickedItemSortingLayer = kPickedItemSortingLayer;

    PickedItemVisualController* Setup(Kestrova::ILogicGameAdapter* adapter);
    void OnItemPicked(const Kestrova::PickedItemData& data) { DraggableItemChangeState(true, data); }
    void OnItemDropped(const Kestrova::PickedItemData& data) { DraggableItemChangeState(false, data); }
    void DraggableItemChangeState(bool picked, const Kestrova::PickedItemData& data);
    int pickedItemLayer() const { return _pickedItemLayer; }

private:
    int _pickedItemLayer = 0;
};

class GameSC : public engine::Component {
public:
    struct SceneParameters {
        LogicGameType logicGameType = LogicGameType::Puzzle;
        int levelIndex = 0;
    };

    // What the level-complete screen is handed.
    struct LevelCompleteParameters {
        LogicGameType logicGameType = LogicGameType::Puzzle;
        int indexOfLogicGameType = 0;
        int totalLevelsComplete = 0;
        int currentInProgressRankIndex = 0;
        int fromPercents = 0;
        int toPercents = 0;
    };

    // Stores the parameters for the next game screen and opens it.
    static void Load(SceneParameters sceneParameters, bool fadeAnimation);
    static const std::optional<SceneParameters>& StoredSceneParameters() { return s_sceneParameters; }

    // ---- set by the scene builder ----
    std::vector<engine::Ref<engine::Camera>> _camerasToActiveAfterLogicGameLoaded;
    engine::Ref<engine::GameObject> _blockTouches;
    // Bottom-anchored; its height becomes the bottom offset.
    engine::Ref<engine::RectTransform> _bottomToolBar;
    engine::Ref<engine::CanvasScaler> _canvas;
    engine::Ref<engine::Text> _levelNameLabel;
    engine::Ref<SceneFader> _sceneFader;
    engine::Ref<Kestrova::PopupsController> _popupsController;
    engine::Ref<LogicGameTextController> _logicGameTextController;
    engine::Ref<Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController> _reviewController;
    std::shared_ptr<const ExternalLogicGameDatasContainer> _externalLogicGameDatasContainer;
    engine::Ref<engine::GameObject> _skipLevelBtn;
    engine::Ref<Kestrova::BaseCameraController> _cameraController;
    engine::Ref<engine::RectTransform> _safeAreaContainer;
    engine::Ref<PickedItemVisualController> _pickedItemVisualController;
    engine::Ref<YouAreSmarterThenPlayersVC> _youAreSmarterThenPlayersVC;
    engine::Ref<FirstLevelTutorialControler> _firstLevelTutorialControler;
    engine::Ref<LogicGameTutorialController> _logicGameTutorialController;
    // The completion animation; without one the level-complete screen opens at once.
    engine::Ref<BaseAC> _levelCompleteAC;
    std::shared_ptr<const LogicGameRulesConfig> _logicGameRulesConfig;
    std::shared_ptr<LogicGamePropertiesConfigData> _logicGamePropertiesConfigData;
    std::shared_ptr<DebugConfig> _debugConfig;
    std::shared_ptr<Kestrova::UIBtnTappedGameEvent> _uIBtnTappedGameEvent;
    ImprovedSoundConfig _tadamSfx;
    SceneParameters _debugSceneParameters;
    engine::Ref<engine::GameObject> _debugToolbar;
    // Seconds a load may take before the screen gives up and opens the main menu.
    float _loadTimeOut = 10;

    // ---- lifecycle ----
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- loading ----
    void SetupBottomToolbar();
    void InitializeSceneWithParameters();
    void OnLogicGameLoaded(Kestrova::LogicGameAdapterRef adapter);
    void OnAdapterTutorialResult(bool tutorialIsExistInExternalProject);
    // The first-level tutorial, as the start sequence runs it.
    void TryRunUIFirstLevelTutorial();
    void SetupSkipBtn();
    void AdsOnStartActions();
    static void TryShowBanner();

    // ---- toolbar ----
    void BackBtnTapped();
    void HintBtnTapped();
    void PauseBtnTapped();
    void RestartLevelBtnTapped();
    void QuestionBtnTapped();
    void SkipLevelBtnTapped();
    void LikeBtnTapped();
    void OnPausePopupSwitchStateChanged(PausePopupVC::SwitchType switchType, bool isEnabled);
    void OnPausePopupButtonTapped(int btnType);
    void OnHardwareBackBtnTapped();
    void TryLoadNextLevelFromSkipLevelBtnTapped();

    // ---- completion ----
    void OnGameCompleted(bool success);
    void OnLevelCompleteAnimationEnded();
    void LoadLevelCompeteScene();

    // ---- debug toolbar ----
    void TryShowDebugToolbar();
    void PrevLevelBtnTapped();
    void NextLevelBtnTapped();
    void WinLevelBtnTapped() { OnGameCompleted(true); }
    // The debug toolbar; this build has no editor aid to add.
    void DebugActions(bool gameHaveTurns);

    // ---- state, for the scene's parts and tests ----
    const LevelDataPtr& levelData() const { return _levelData; }
    const SceneParameters& sceneParameters() const { return _sceneParameters; }
    Kestrova::ILogicGameAdapter* adapter() const { return _iLogicGameAdapter.get(); }
    bool gameLoaded() const { return static_cast<bool>(_iLogicGameAdapter); }
    bool completed() const { return _completed; }
    float heightSpaceForBanner() const { return _heightSpaceForBanner; }
    const engine::SpritePtr& preLoadedRuleImg() const { return _preLoadedRuleImg; }

private:
    engine::Routine StartSequence();
    engine::Routine ShowSkipLevelBtnAfterDelay();
    engine::Routine WaitForLoadOrTimeOut();
    // Logs the reason and opens the main menu; once per screen.
    void AbandonLoad(const std::string& reason);
    bool tryGetLogicGameScene(engine::Scene*& scene) const;
    void ChangeLogicGameCameraProperties(engine::Scene* scene);
    void RemoveAudioListenerLogicGameScene(engine::Scene* scene);
    void SetCamerasParameters();
    void FireButton(Kestrova::UIButtonType type);
    void SetBlockTouches(bool on);
    void LoadLevelByNumber(int levelNumber);

    static inline std::optional<SceneParameters> s_sceneParameters;

    LevelDataPtr _levelData;
    engine::SpritePtr _preLoadedRuleImg;
    LevelCompleteParameters _levelCompleteSceneParams;
    Kestrova::LogicGameAdapterRef _iLogicGameAdapter;
    SceneParameters _sceneParameters;
    float _heightSpaceForBanner = 0;
    int _backToken = 0;
    bool _loadCalledBack = false;
    bool _loadAbandoned = false;
    bool _completed = false;
};

}  // namespace Shell
