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
#include "shell/ui/rank_vc.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using PlacementType = AdPlacementsConfig::PlacementType;
}  // namespace

void LevelCompleteSC::Load(SceneParameters sceneParameters) {
    s_sceneParameters = sceneParameters;
    ScenesHelper::Open(ScenesHelper::SceneType::LevelCompleteScene, true);
}

void LevelCompleteSC::Start() { StartRoutine(StartSequence()); }

void LevelCompleteSC::OnEnable() {
    engine::Ref<LevelCompleteSC> self(this);
    _backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([self] {
        if (self) self->OnHardwareBackBtnTapped();
    });
}

void LevelCompleteSC::OnDisable() { Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(_backToken); }

void LevelCompleteSC::OnHardwareBackBtnTapped() { Log::Info("LevelCompleteSC : OnHardwareBackBtnTapped"); }

void LevelCompleteSC::SetBlockTouches(bool on) {
    if (_blockTouches) _blockTouches->SetActive(on);
}

void LevelCompleteSC::SetButtonShown(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

engine::Routine LevelCompleteSC::StartSequence() {
    SetBlockTouches(true);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (auto* settings = SettingsManager::Instance())
        engine::EventSystem::Get().SetPixelDragThreshold(settings->GetAppConfigData().Common().DragBeginTreeshold());
    InitializeSceneWithParameters();
    SetupShowUpAnimation();
}

void LevelCompleteSC::InitializeSceneWithParameters() {
    _sceneParameters = s_sceneParameters ? *s_sceneParameters : _debugSceneParameters;
    s_sceneParameters.reset();
    if (_levelNumCompleteLabel)
        _levelNumCompleteLabel->SetText(
            ReplaceAll(_levelNumCompleteLabel->text(), "#num", Format("{0}", _sceneParameters.totalLevelsComplete)));
    auto* settings = SettingsManager::Instance();
    auto* data = GameDataManager::Instance();
    const int rankIndex = data ? data->playerData().rankIndex() : 0;
    _hasNextRank = settings && settings->NextRankIsExist(rankIndex);
    if (_hasNextRank) {
        Log::Info("LevelCompleteSC : NextRankIsExist");
        _barRankIndex = _sceneParameters.currentInProgressRankIndex;
        _barFrom = _sceneParameters.fromPercents;
        _barTo = _sceneParameters.toPercents;
    } else {
        Log::Info("LevelCompleteSC : SetCurrentRankToRankVCView");
        _barRankIndex = rankIndex;
        _barFrom = _barTo = 100;
    }
    engine::Ref<LevelCompleteSC> self(this);
    SetupRankBar(_barRankIndex, _barFrom, _barTo, _hasNextRank, [self] {
        if (self) self->OnRankAnimationFinished();
    });
}

void LevelCompleteSC::SetupRankBar(int rankIndex, int from, int to, bool animate, std::function<void()> done) {
    RanksConfig::Rank rank;
    if (auto* settings = SettingsManager::Instance()) settings->TryGetRankByIndex(rankIndex, rank);
    if (!_inProgressRankVC) {
        if (done) done();
        return;
    }
    const std::string name = rank.Name();
    if (animate) {
        _inProgressRankVC->SetEnablePlayAnimation(true);
        _inProgressRankVC->Setup(rank.EmptyImg(), rank.FullImg(), name, from, to, true, std::move(done));
    } else {
        _inProgressRankVC->Setup(rank.EmptyImg(), rank.FullImg(), name, 100);
        _inProgressRankVC->SetEnablePlayAnimation(false);
    }
    _inProgressRankVC->SetActiveNameAndPercents();
}

void LevelCompleteSC::SetupShowUpAnimation() {
    bool showDouble = _hasNextRank && doubleAscendryBtnCanBeUsed();
    bool showContinue = true;
    if (_sceneParameters.toPercents >= 100) {
        showDouble = false;
        // The celebration brings Continue back.
        if (_hasNextRank) showContinue = false;
    }
    SetButtonShown(_doubleAscendryBtn.get(), showDouble);
    SetButtonShown(_continueBtn.get(), showContinue);
    engine::Ref<LevelCompleteSC> self(this);
    auto shown = [self] {
        if (!self) return;
        self->SetBlockTouches(false);
        if (self->_hasNextRank && self->_inProgressRankVC) self->_inProgressRankVC->PlayAnimation();
    };
    if (_sceneFader)
        _sceneFader->FadeIn(shown);
    else
        shown();
}

void LevelCompleteSC::OnRankAnimationFinished() {
    if (_sceneParameters.toPercents < 100 || !_hasNextRank) return;
    Log::Info("LevelCompleteSC : Show NewRankReceivingAC");
    ++_celebrations;
    SetButtonShown(_continueBtn.get(), true);
    SetButtonShown(_doubleAscendryBtn.get(), doubleAscendryBtnCanBeUsed());
}

bool LevelCompleteSC::doubleAscendryBtnCanBeUsed() const {
    return GameAdsManager::AdIsReadyForShow(AdType::Rewarded, PlacementType::RewardedX2);
}

void LevelCompleteSC::DoubleTheAscendryBtnTapped() {
    Log::Info("LevelCompleteSC : DoubleTheAscendryBtnTapped");
    engine::Ref<LevelCompleteSC> self(this);
    ShowRewardedAdBehaviour(_popupsController.get(), PlacementType::RewardedX2, [self](bool rewarded) {
        if (self && rewarded) self->DoubleAscendry();
    });
}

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
    const int barRank = data->playerData().rankIndex() + 1;
    int from = 0, to = 0;
    data->TryGetCompletedPercentsInProgressRank(from, to);
    const bool raised = data->TryIncreaseRank();
    Log::Info(Format("LevelCompleteSC : DoubleAscendry fromPercents {0} toPercents {1}", from, to));
    engine::Ref<LevelCompleteSC> self(this);
    SetupRankBar(barRank, from, to, true, [self, raised] {
        if (!self) return;
        if (raised) {
            Log::Info("LevelCompleteSC : Show NewRankReceivingAC");
            ++self->_celebrations;
        }
        self->SetButtonShown(self->_continueBtn.get(), true);
    });
    if (_inProgressRankVC) _inProgressRankVC->PlayAnimation();
}

void LevelCompleteSC::ContinueBtnTapped() {
    Log::Info("LevelCompleteSC : ContinueBtnTapped");
    LoadRandomLogicGameType();
}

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

void LevelCompleteSC::LoadLevelWithInterstitial(const LevelDataPtr& levelData) {
    engine::Ref<LevelCompleteSC> self(this);
    auto load = [self, levelData] {
        if (self) self->LoadLevel(levelData);
    };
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

void LevelCompleteSC::LoadLevel(const LevelDataPtr& levelData) {
    GameSC::Load({levelData->logicGameType(), levelData->indexInTheListOfThisTypeOfGame()}, false);
}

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
    SetBlockTouches(false);
    popup->Setup([] { ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true); });
    popup->Show(nullptr);
}

}  // namespace Shell
