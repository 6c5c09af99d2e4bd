#pragma once
// The level-complete screen: how many levels are done, the rank bar from the old to the new
// percentage, the new-rank celebration, the double reward for a rewarded advert, and Continue
// into the next level of the list (after an interstitial once enough levels are done), or the
// all-levels-complete popup when nothing is left. Three step lists drive its look: the show-up
// (whose steps it addresses by index and skips as the result asks), the new-rank celebration, and
// the flight of the rank pictures.
//
//   Shell::LevelCompleteSC::Load(params);   // from the game screen's completion

#include <functional>
#include <optional>

#include "core/popups/popups_controller.h"
#include "engine/core/engine.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/ranks_config.h"
#include "shell/core/scenes_helper.h"
#include "shell/screens/game_sc.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace Shell {

class MoveObjAC;
class RankVC;
class UniversalEffectsAC;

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
    engine::Ref<UniversalEffectsAC> _showUpAC;
    engine::Ref<UniversalEffectsAC> _newRankReceivingAC;
    engine::Ref<MoveObjAC> _moveObjAC;
    // The show-up's steps this screen addresses.
    int _showRankAnimationIndex = 0;
    int _calculatingPercentsAnimationIndex = 1;
    int _showDoubleAscendryBtnAnimationIndex = 2;
    int _showContinueBtnAnimationIndex = 3;
    SceneParameters _debugSceneParameters;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitializeSceneWithParameters();
    void SetCurrentRankToRankVCView();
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
    // Clones of the bar's full and empty pictures fly past the safe area's top-left corner.
    void PlayMoveCurrentRankImgAnimation();
    // The rank bar set again from the progress as it stands: filling towards the next rank, with
    // the celebration at its end, or full on the last rank.
    void UpdateRankVCView();
    // Where those flights end: 20 world units beyond that corner, away from the world origin.
    engine::Vector3 RankImgFlightTarget() const;
    void OnHardwareBackBtnTapped();

    const SceneParameters& sceneParameters() const { return _sceneParameters; }
    // How often a new rank was celebrated on this screen.
    int celebrations() const { return _celebrations; }

private:
    engine::Routine StartSequence();
    void SetBlockTouches(bool on);
    void SetButtonShown(engine::Button* button, bool shown);
    // The bar for `rank`, from `from` to `to` percent; `done` follows the fill.
    void SetupRankBar(const RanksConfig::Rank& rank, int from, int to, std::function<void()> done);
    // Plays the celebration; when it ends, the show-up plays again without `skips` (and without
    // the double reward's step when that cannot be used).
    void CelebrateThenShowRest(std::vector<int> skips);
    void ReplayShowUp(std::vector<int> skips);

    static inline std::optional<SceneParameters> s_sceneParameters;
    SceneParameters _sceneParameters;
    int _backToken = 0;
    bool _continuing = false;
    bool _doubled = false;
    bool _hasNextRank = false;
    int _celebrations = 0;
};

}  // namespace Shell
