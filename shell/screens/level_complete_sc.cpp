/*
 * Shows the result of a finished level and takes the player on to the next one. Load parks the
 * parameters in a static slot and opens the scene; Start waits for startup, takes the parameters,
 * sets up the rank bar, then works out which show-up steps to skip and fades in. That order
 * matters, because the skip list depends on _hasNextRank, found while the bar is set up. A bar
 * that ends at 100 percent leads to the celebration, after which the show-up list is replayed with
 * the remaining buttons. Continue and the double reward are each latched by a flag, so each runs
 * once per screen.
 */
#include "shell/screens/level_complete_sc.h"

#include <algorithm>

#include "core/events/device_events_manager.h"
#include "engine/assets/resources.h"
#include "engine/input/event_system.h"
#include "engine/ui/ui.h"
#include "shell/core/analytics_helper.h"
#include "shell/core/app_config_helper.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/notifications.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "shell/screens/game_texts.h"
#include "shell/ui/advert_behaviours.h"
#include "shell/ui/all_levels_complete_popup_vc.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/move_obj_ac.h"
#include "shell/ui/rank_vc.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using PlacementType = AdPlacementsConfig::PlacementType;
}  // namespace

// The parameters have to be stored before the scene is opened, since the new screen picks them up
// from the static slot and not from an argument.
void LevelCompleteSC::Load(SceneParameters sceneParameters) {
    s_sceneParameters = sceneParameters;
    ScenesHelper::Open(ScenesHelper::SceneType::LevelCompleteScene, true);
}

void LevelCompleteSC::Start() { StartRoutine(StartSequence()); }

// The handler holds a Ref and tests it before the call, so an event that comes after the screen is
// gone does nothing. The token is kept because OnDisable needs it to remove this same handler.
void LevelCompleteSC::OnEnable() {
    engine::Ref<LevelCompleteSC> self(this);
    _backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([self] {
        if (self) self->OnHardwareBackBtnTapped();
    });
}

void LevelCompleteSC::OnDisable() { Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(_backToken); }

// The back key is listened to but does not leave this screen; the way on is Continue.
void LevelCompleteSC::OnHardwareBackBtnTapped() { Log::Info("LevelCompleteSC : OnHardwareBackBtnTapped"); }

void LevelCompleteSC::SetBlockTouches(bool on) {
    if (_blockTouches) _blockTouches->SetActive(on);
}

void LevelCompleteSC::SetButtonShown(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// Touches stay blocked across the wait, the fade and the show-up. The release comes from the end
// callback set in SetupShowUpAnimation, or from its play step when there is no show-up list.
engine::Routine LevelCompleteSC::StartSequence() {
    SetBlockTouches(true);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (auto* settings = SettingsManager::Instance())
        engine::EventSystem::Get().SetPixelDragThreshold(settings->GetAppConfigData().Common().DragBeginTreeshold());
    InitializeSceneWithParameters();
    SetupShowUpAnimation();
}

// Takes the stored parameters out of the static slot and empties it, so a scene later opened
// without Load falls back to _debugSceneParameters instead of showing an old result.
void LevelCompleteSC::InitializeSceneWithParameters() {
    _sceneParameters = s_sceneParameters ? *s_sceneParameters : _debugSceneParameters;
    s_sceneParameters.reset();
    // The label's own text is the template: with 12 levels done, "#num" becomes "12". The
    // placeholder is gone afterwards, so a second call would leave the first number standing.
    if (_levelNumCompleteLabel)
        _levelNumCompleteLabel->SetText(
            ReplaceAll(_levelNumCompleteLabel->text(), "#num", Format("{0}", _sceneParameters.totalLevelsComplete)));
    auto* settings = SettingsManager::Instance();
    auto* data = GameDataManager::Instance();
    const int rankIndex = data ? data->playerData().rankIndex() : 0;
    // Kept in a member because SetupShowUpAnimation reads it later. Without a settings manager it
    // is false, and the screen behaves as on the last rank.
    _hasNextRank = settings && settings->NextRankIsExist(rankIndex);
    if (_hasNextRank) {
        Log::Info("LevelCompleteSC : NextRankIsExist");
        RanksConfig::Rank rank;
        // The rank comes from the index in the scene parameters, not from the player's present
        // rank index, so it belongs to the same result as the two percentages.
        settings->TryGetRankByIndex(_sceneParameters.currentInProgressRankIndex, rank);
        engine::Ref<LevelCompleteSC> self(this);
        SetupRankBar(rank, _sceneParameters.fromPercents, _sceneParameters.toPercents, [self] {
            if (self) self->OnRankAnimationFinished();
        });
    } else {
        SetCurrentRankToRankVCView();
    }
    // Runs after either branch has set up the bar.
    if (_inProgressRankVC) _inProgressRankVC->SetActiveOnlyPercents();
}

// The view for a player with no further rank: the present rank's pictures at a fixed 100 percent,
// with no fill animation. The double reward is hidden, made non-interactive and skipped in the
// show-up, as there is no next rank to score towards. SetupShowUpAnimation puts the same step in
// its own skip list whenever _hasNextRank is false.
void LevelCompleteSC::SetCurrentRankToRankVCView() {
    Log::Info("LevelCompleteSC : SetCurrentRankToRankVCView");
    RanksConfig::Rank rank;
    auto* data = GameDataManager::Instance();
    if (auto* settings = SettingsManager::Instance()) settings->TryGetRankByIndex(data ? data->playerData().rankIndex() : 0, rank);
    if (_inProgressRankVC) {
        _inProgressRankVC->Setup(rank.EmptyImg(), rank.FullImg(), rank.Name(), 100);
        _inProgressRankVC->SetEnablePlayAnimation(false);
    }
    SetButtonShown(_doubleAscendryBtn.get(), false);
    if (_doubleAscendryBtn) _doubleAscendryBtn->SetInteractable(false);
    if (_showUpAC) _showUpAC->SetSkipAnimationStepsIndexes({_showDoubleAscendryBtnAnimationIndex});
}

void LevelCompleteSC::SetupRankBar(const RanksConfig::Rank& rank, int from, int to, std::function<void()> done) {
    // Without a bar there is no fill to wait for, so `done` runs at once, inside this call.
    // Callers must be ready for it to run before SetupRankBar returns.
    if (!_inProgressRankVC) {
        if (done) done();
        return;
    }
    _inProgressRankVC->SetEnablePlayAnimation(true);
    _inProgressRankVC->Setup(rank.EmptyImg(), rank.FullImg(), rank.Name(), from, to, true, std::move(done));
}

// Decides what the first pass shows. Each skipped step also has its button hidden, so that a
// button left visible in the scene does not stand there without its step.
void LevelCompleteSC::SetupShowUpAnimation() {
    engine::Ref<LevelCompleteSC> self(this);
    if (_showUpAC) _showUpAC->SetupAnimation([self] {
        if (self) self->SetBlockTouches(false);
    });
    std::vector<int> skips;
    auto skip = [&](int index, engine::Button* button) {
        skips.push_back(index);
        SetButtonShown(button, false);
    };
    // Going from 60 to 100 with a next rank, both buttons are held back; OnRankAnimationFinished
    // then celebrates and replays the list with them. On the last rank no such callback was set
    // up, so Continue must stay in the first pass or the player could not go on.
    if (_sceneParameters.toPercents >= 100) {
        skip(_showDoubleAscendryBtnAnimationIndex, _doubleAscendryBtn.get());
        // The celebration brings both back.
        if (_hasNextRank) skip(_showContinueBtnAnimationIndex, _continueBtn.get());
    } else {
        // With a target of 0 percent, the wait of the percentage step is set to 0.
        if (_sceneParameters.toPercents == 0 && _showUpAC)
            _showUpAC->SetWaitAfterAndToAnimationStepByIndex(_calculatingPercentsAnimationIndex, 0);
        // Below 100 percent the offer needs both a rewarded advert that is ready and a next rank
        // to score towards.
        if (!doubleAscendryBtnCanBeUsed() || !_hasNextRank) skip(_showDoubleAscendryBtnAnimationIndex, _doubleAscendryBtn.get());
    }
    if (_showUpAC) _showUpAC->SetSkipAnimationStepsIndexes(skips);
    // Used as the fader's callback or called directly when there is no fader, so the sequence
    // starts either way.
    auto play = [self] {
        if (!self) return;
        if (self->_showUpAC) {
            self->_showUpAC->Play();
            return;
        }
        // Without a show-up list everything is in place at once.
        self->SetBlockTouches(false);
        if (self->_inProgressRankVC) self->_inProgressRankVC->PlayAnimation();
    };
    if (_sceneFader)
        _sceneFader->FadeIn(play);
    else
        play();
}

// Runs when the bar set up by InitializeSceneWithParameters has filled. A fill from 40 to 80 ends
// here, since the first pass already includes Continue; at 100 the celebration takes over. The
// replay leaves out the rank and percentage steps, which have been shown by then.
void LevelCompleteSC::OnRankAnimationFinished() {
    if (_sceneParameters.toPercents < 100) return;
    CelebrateThenShowRest({_showRankAnimationIndex, _calculatingPercentsAnimationIndex});
}

// Without a celebration list the follow-up runs at once, so the buttons still come back. The
// counter goes up in both cases.
void LevelCompleteSC::CelebrateThenShowRest(std::vector<int> skips) {
    engine::Ref<LevelCompleteSC> self(this);
    auto rest = [self, skips] {
        if (!self) return;
        Log::Info("LevelCompleteSC : Show NewRankReceivingAC");
        ++self->_celebrations;
        self->ReplayShowUp(skips);
    };
    if (_newRankReceivingAC)
        _newRankReceivingAC->SetupAnimation(rest)->Play();
    else
        rest();
}

void LevelCompleteSC::ReplayShowUp(std::vector<int> skips) {
    // The double step survives if the caller did not skip it and an advert is ready at this
    // moment. After a first fill to 100 it may be offered; after DoubleAscendry its index is in
    // `skips`, so it is not.
    const bool withDouble = std::find(skips.begin(), skips.end(), _showDoubleAscendryBtnAnimationIndex) == skips.end() &&
                            doubleAscendryBtnCanBeUsed();
    if (!withDouble) {
        skips.push_back(_showDoubleAscendryBtnAnimationIndex);
        SetButtonShown(_doubleAscendryBtn.get(), false);
    }
    // The first pass has ended by now; should it not have, its end no longer comes to unblock.
    SetBlockTouches(false);
    // With no list to reveal the buttons, they are switched on directly.
    if (!_showUpAC) {
        SetButtonShown(_doubleAscendryBtn.get(), withDouble);
        SetButtonShown(_continueBtn.get(), true);
        return;
    }
    _showUpAC->SetSkipAnimationStepsIndexes(skips);
    // No end callback is needed this time, as touches were already unblocked above.
    _showUpAC->SetupAnimation(nullptr);
    _showUpAC->Play();
}

// Unlike the first setup, this reads the progress from GameDataManager and not from the scene
// parameters. Its celebration has no follow-up: it neither replays the show-up nor raises the
// celebration counter.
void LevelCompleteSC::UpdateRankVCView() {
    Log::Info("LevelCompleteSC : UpdateRankVCView");
    auto* data = GameDataManager::Instance();
    auto* settings = SettingsManager::Instance();
    if (data && settings && settings->NextRankIsExist(data->playerData().rankIndex())) {
        RanksConfig::Rank next;
        settings->TryGetNextRank(next);
        int from = 0, to = 0;
        data->TryGetCompletedPercentsInProgressRank(from, to);
        engine::Ref<LevelCompleteSC> self(this);
        SetupRankBar(next, from, to, [self] {
            if (self && self->_newRankReceivingAC) self->_newRankReceivingAC->SetupAnimation(nullptr)->Play();
        });
    } else {
        SetCurrentRankToRankVCView();
    }
    if (_inProgressRankVC) _inProgressRankVC->SetActiveOnlyPercents();
}

// Asked afresh on each call, so the answer at the first pass can differ from the one at the replay
// after a celebration.
bool LevelCompleteSC::doubleAscendryBtnCanBeUsed() const {
    return GameAdsManager::AdIsReadyForShow(AdType::Rewarded, PlacementType::RewardedX2);
}

// The advert may outlast this screen, so the callback checks the Ref as well as the reward.
// Without a reward nothing changes and the button stays as it was.
void LevelCompleteSC::DoubleTheAscendryBtnTapped() {
    Log::Info("LevelCompleteSC : DoubleTheAscendryBtnTapped");
    engine::Ref<LevelCompleteSC> self(this);
    ShowRewardedAdBehaviour(_popupsController.get(), PlacementType::RewardedX2, [self](bool rewarded) {
        if (self && rewarded) self->DoubleAscendry();
    });
}

// Adds one to the rank score, then fills the bar to the new percentage. Both buttons are hidden
// meanwhile, and each way out has to bring Continue back: the early return without managers, the
// plain end of the fill, or the replay after a celebration.
void LevelCompleteSC::DoubleAscendry() {
    // One double reward per screen.
    if (_doubled) return;
    _doubled = true;
    SetButtonShown(_doubleAscendryBtn.get(), false);
    SetButtonShown(_continueBtn.get(), false);
    auto* data = GameDataManager::Instance();
    auto* settings = SettingsManager::Instance();
    if (!data || !settings) {
        SetButtonShown(_continueBtn.get(), true);
        return;
    }
    data->IncreaseRankScore(1);
    // The next rank and its percentages are copied into locals before TryIncreaseRank, so a raise
    // cannot alter what the bar is about to show.
    RanksConfig::Rank next;
    settings->TryGetNextRank(next);
    int from = 0, to = 0;
    data->TryGetCompletedPercentsInProgressRank(from, to);
    const bool raised = data->TryIncreaseRank();
    Log::Info(Format("LevelCompleteSC : DoubleAscendry fromPercents {0} toPercents {1}", from, to));
    engine::Ref<LevelCompleteSC> self(this);
    // `raised` is captured by value because the fill ends after this method has returned. On a
    // raise the steps for rank, percentage and double reward are skipped, which with the default
    // indexes 0, 1 and 2 leaves step 3, Continue.
    SetupRankBar(next, from, to, [self, raised] {
        if (!self) return;
        if (raised)
            self->CelebrateThenShowRest({self->_showRankAnimationIndex, self->_calculatingPercentsAnimationIndex,
                                         self->_showDoubleAscendryBtnAnimationIndex});
        else
            self->SetButtonShown(self->_continueBtn.get(), true);
    });
    // The show-up list is not playing at this point, so the bar has to be started here, after its
    // setup.
    if (_inProgressRankVC) {
        _inProgressRankVC->SetActiveOnlyPercents();
        _inProgressRankVC->PlayAnimation();
    }
}

// Lengthens the corner's vector from the origin by 20. For a corner at (-300, 400, 0) the distance
// is 500 and the factor 20 / 500 = 0.04, which adds (-12, 16, 0) and gives (-312, 416, 0). A
// corner at the origin has no direction and is returned as it is, which also avoids dividing by
// zero.
engine::Vector3 LevelCompleteSC::RankImgFlightTarget() const {
    if (!_safeAreaPanel) return {};
    engine::Vector3 corners[4];
    _safeAreaPanel->GetWorldCorners(corners);
    const engine::Vector3 topLeft = corners[1];
    const float distance = topLeft.Magnitude();
    if (distance <= 0) return topLeft;
    return topLeft + topLeft * (20 / distance);
}

// One mover serves both pictures: the full one is set up and started before the mover is set up
// again for the empty one. The clone must be fetched between those two setups, and only the full
// picture's clone is switched to the Simple image type.
void LevelCompleteSC::PlayMoveCurrentRankImgAnimation() {
    MoveObjAC* mover = _moveObjAC.get();
    if (!mover || !_inProgressRankVC) return;
    const engine::Vector3 target = RankImgFlightTarget();
    if (engine::RectTransform* full = _inProgressRankVC->GetFullImgRt()) {
        mover->Setup(full, target, nullptr);
        if (engine::RectTransform* clone = mover->ClonedObjectRT())
            if (auto* image = clone->GetComponent<engine::Image>()) image->SetType(engine::Image::Type::Simple);
        mover->StartRoutine(mover->Animate());
    }
    if (engine::RectTransform* empty = _inProgressRankVC->GetEmptyImgRt()) {
        mover->Setup(empty, target, nullptr);
        mover->StartRoutine(mover->Animate());
    }
}

void LevelCompleteSC::ContinueBtnTapped() {
    Log::Info("LevelCompleteSC : ContinueBtnTapped");
    LoadRandomLogicGameType();
}

// Nothing is drawn at random: the level is the one TryGetNextToPlayLevelData gives. No game data,
// no unsolved game or no level found all lead to the all-levels-complete path.
void LevelCompleteSC::LoadRandomLogicGameType() {
    Log::Info("LevelCompleteSC : LoadRandomLogicGameType");
    // One Continue per screen: a second tap during the fade would load twice.
    if (_continuing) return;
    _continuing = true;
    SetBlockTouches(true);
    auto* data = GameDataManager::Instance();
    LevelDataPtr next;
    if (!data || !data->IsHaveNotCompletedLogicGames() || !data->TryGetNextToPlayLevelData(next) || !next) {
        OnAllLevelsComplete();
        return;
    }
    LoadLevelWithInterstitial(next);
}

// With a first interstitial level of 5, a player with 4 levels done goes straight through the fade
// to the next level, while one with 5 gets the advert path. The fade and the load are passed on
// separately, so the advert behaviour can place itself around them.
void LevelCompleteSC::LoadLevelWithInterstitial(const LevelDataPtr& levelData) {
    engine::Ref<LevelCompleteSC> self(this);
    auto load = [self, levelData] {
        if (self) self->LoadLevel(levelData);
    };
    // The fade step holds its own Ref to the fader and does not touch the screen. Without a fader
    // it runs the next step at once, so loading is not held up.
    engine::Ref<SceneFader> fader = _sceneFader;
    auto fade = [fader](std::function<void()> next) {
        if (fader)
            fader->FadeScene(std::move(next));
        else if (next)
            next();
    };
    if (_sceneParameters.totalLevelsComplete < AppConfigHelper::GetFirstLevelToShowInterstitial()) {
        fade(load);
        return;
    }
    ShowInterstitialAndFadeBehaviour(fade, load);
}

// Needs a non-null level; LoadRandomLogicGameType checks that before coming here.
void LevelCompleteSC::LoadLevel(const LevelDataPtr& levelData) {
    GameSC::Load({levelData->logicGameType(), levelData->indexInTheListOfThisTypeOfGame()}, false);
}

// Hides the result, cancels the reminder to come back and asks the popup to lead to the main menu.
// If no popup can be created, the menu is opened directly so the player is not left on an empty
// screen.
void LevelCompleteSC::OnAllLevelsComplete() {
    if (_safeAreaPanel) _safeAreaPanel->gameObject()->SetActive(false);
    AnalyticsHelper::TryLogGameEndTimeInDays(false);
    if (auto* data = GameDataManager::Instance())
        data->notificationsService().CancelNotifications(NotificationsService::NotificationName::ComeBackToTheGame);
    auto* popup = _popupsController ? _popupsController->Create<AllLevelsCompletePopupVC>() : nullptr;
    if (!popup) {
        ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
        return;
    }
    // LoadRandomLogicGameType blocked touches before calling this, and the popup needs them to be
    // dismissed.
    SetBlockTouches(false);
    popup->Setup([] { ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true); });
    popup->Show(nullptr);
}

}  // namespace Shell
