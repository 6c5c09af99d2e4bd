#pragma once
// The level-complete screen: how many levels are done, the rank bar from the old to the new
// percentage, the new-rank celebration, the double reward for a rewarded advert, and Continue
// into the next level of the list (after an interstitial once enough levels are done), or the
// all-levels-complete popup when nothing is left.
//
//   Shell::LevelCompleteSC::Load(params);   // from the game screen's completion

#include <functional>
#include <optional>

#include "core/popups/popups_controller.h"
#include "engine/core/engine.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/scenes_helper.h"
#include "shell/screens/game_sc.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace Shell {

class RankVC;

class LevelCompleteSC : public engine::Component {
public:
    using SceneParameters = GameSC::LevelCompleteParameters;

    static void Load(SceneParameters sceneParameters);
    static const std::optional<SceneParameters>& StoredSceneParameters() { return s_sceneParameters; }

    // ---- set by the scene builder ----
    engine::Ref<engine::GameObject> _blockTouches;
    engine::Ref<SceneFader> _sceneFader;
    engine::Ref<engine::RectTransform> _safeAreaPanel;
    engine::Ref<engine::Text> _levelNumCompleteLabel;
    engine::Ref<engine::Button> _doubleAscendryBtn;
    engine::Ref<engine::Button> _continueBtn;
    engine::Ref<Kestrova::PopupsController> _popupsController;
    engine::Ref<RankVC> _inProgressRankVC;
    SceneParameters _debugSceneParameters;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitializeSceneWithParameters();
    void SetupShowUpAnimation();
    void OnRankAnimationFinished();
    bool doubleAscendryBtnCanBeUsed() const;
    void DoubleTheAscendryBtnTapped();
    void DoubleAscendry();
    void ContinueBtnTapped();
    void LoadRandomLogicGameType();
    void LoadLevelWithInterstitial(const LevelDataPtr& levelData);
    void LoadLevel(const LevelDataPtr& levelData);
    void OnAllLevelsComplete();
    void OnHardwareBackBtnTapped();

    const SceneParameters& sceneParameters() const { return _sceneParameters; }
    // How often a new rank was celebrated on this screen.
    int celebrations() const { return _celebrations; }

private:
    engine::Routine StartSequence();
    void SetBlockTouches(bool on);
    void SetButtonShown(engine::Button* button, bool shown);
    // Sets the bar up for the rank at `rankIndex` from `from` to `to` percent; `done` follows
    // the fill (the bar stays full without animation when `animate` is false).
    void SetupRankBar(int rankIndex, int from, int to, bool animate, std::function<void()> done);

    static inline std::optional<SceneParameters> s_sceneParameters;
    SceneParameters _sceneParameters;
    int _backToken = 0;
    bool _continuing = false;
    bool _doubled = false;
    bool _hasNextRank = false;
    int _barRankIndex = 0;
    int _barFrom = 0;
    int _barTo = 0;
    int _celebrations = 0;
};

}  // namespace Shell
