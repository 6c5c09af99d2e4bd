/*
 * Plays one level inside the shell: the game is loaded as a scene of its own, cameras and panel
 * are fitted to it, and the player leaves by win, skip, restart or menu. Load keeps the level in
 * static storage and opens the scene; StartSequence takes it up, requests the game and starts a
 * time-out. OnLogicGameLoaded finishes the setup and lifts the touch block. _loadCalledBack,
 * _loadAbandoned and _completed are only ever set, so late or repeated callbacks do nothing.
 * Callbacks that need the screen hold an engine::Ref and test it first.
 */
#include "shell/screens/game_sc.h"

#include <algorithm>

#include "core/ads/ads_manager.h"
#include "core/events/device_events_manager.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/world_text.h"
#include "shell/core/addressable_asset_provider.h"
#include "shell/core/analytics_helper.h"
#include "shell/core/layout_helpers.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "shell/core/utils.h"
#include "shell/screens/level_complete_sc.h"
#include "shell/screens/main_menu_sc.h"
#include "shell/ui/advert_behaviours.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/first_level_tutorial.h"
#include "shell/ui/logic_game_tutorial.h"
#include "shell/ui/like_game_prompt.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/sound_components.h"
#include "core/sound/sounds_manager.h"
#include "shell/ui/pause_popup_vc.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using Kestrova::UIButtonType;
using PlacementType = AdPlacementsConfig::PlacementType;

// Reads as 0 while there is no data manager, so callers need no check of their own.
int TotalCompleted() {
    auto* data = GameDataManager::Instance();
    return data ? data->GetTotalCompletedLevelsCount() : 0;
}

// Returns a reference, so the fallback is a static object that outlives the call; a local one
// would dangle.
const AppCommonConfigData& CommonConfig() {
    static const AppCommonConfigData defaults;
    if (auto* settings = SettingsManager::Instance()) return settings->GetAppConfigData().Common();
    return defaults;
}

}  // namespace

// ---- PickedItemVisualController ----

PickedItemVisualController* PickedItemVisualController::Setup(Kestrova::ILogicGameAdapter* adapter) {
    // Without an adapter nothing is subscribed, and the controller is still returned so that calls
    // can be chained.
    if (!adapter) return this;
    // The adapter keeps these handlers, so they hold a Ref rather than a bare this and do nothing
    // once the controller is gone.
    engine::Ref<PickedItemVisualController> self(this);
    adapter->SubscribeItemDidPicked([self](const Kestrova::PickedItemData& data) {
        if (self) self->OnItemPicked(data);
    });
    adapter->SubscribeItemDidDropped([self](const Kestrova::PickedItemData& data) {
        if (self) self->OnItemDropped(data);
    });
    return this;
}

// Lifts a piece to the picked-item sorting layer and puts it back on the drop. One layer index is
// remembered for the whole piece, so a pick must come before its drop and the piece's renderers
// are taken to share a layer.
void PickedItemVisualController::DraggableItemChangeState(bool picked, const Kestrova::PickedItemData& data) {
    Log::Info("PickedItemVisualController : DraggableItemChangeState");
    engine::GameObject* piece = data.Go();
    if (!piece) return;
    auto sprites = piece->GetComponentsInChildren<engine::SpriteRenderer>(true);
    auto texts = piece->GetComponentsInChildren<engine::WorldText>(true);
    // The layer below is read from the first sprite or, without sprites, the first text, so at
    // least one of the two lists must have an entry.
    if (sprites.empty() && texts.empty()) return;
    std::string layer;
    if (picked) {
        _pickedItemLayer = !sprites.empty() ? sprites.front()->sortingLayerValue() : texts.front()->sortingLayerValue();
        layer = _pickedItemSortingLayer;
    } else {
        // The index saved at the pick is turned back into a name. With three layers, 0 to 2 are
        // accepted; anything else falls back to "Default" instead of reading past the list.
        const auto& names = engine::SortingLayers::Names();
        layer = _pickedItemLayer >= 0 && _pickedItemLayer < static_cast<int>(names.size())
                    ? names[static_cast<size_t>(_pickedItemLayer)]
                    : "Default";
    }
    for (auto* r : sprites) r->SetSortingLayerName(layer);
    for (auto* r : texts) r->SetSortingLayerName(layer);
}

// ---- GameSC: loading ----

void GameSC::Load(SceneParameters sceneParameters, bool fadeAnimation) {
    // Set before the scene is opened, because the new screen is another object and gets its level
    // only through this static.
    s_sceneParameters = sceneParameters;
    ScenesHelper::Open(ScenesHelper::SceneType::GameScene, fadeAnimation);
}

void GameSC::Start() { StartRoutine(StartSequence()); }

void GameSC::OnEnable() {
    engine::Ref<GameSC> self(this);
    // The token is kept so that OnDisable can remove exactly this handler; a screen that is
    // enabled again adds a new one.
    _backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([self] {
        if (self) self->OnHardwareBackBtnTapped();
    });
}

void GameSC::OnDisable() { Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(_backToken); }

void GameSC::SetBlockTouches(bool on) {
    if (_blockTouches) _blockTouches->SetActive(on);
}

// Order matters here. Touches are blocked before the first wait, tweens are killed before this
// screen sets anything up, and the bottom offset is in place before the game is requested, since
// its loader is given the same properties object and may call back at once.
engine::Routine GameSC::StartSequence() {
    SetBlockTouches(true);
    // The steps below read the data and settings managers, so they wait until startup has
    // finished.
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    engine::Tween::KillAll();
    SetupBottomToolbar();
    InitializeSceneWithParameters();
    if (_firstLevelTutorialControler) _firstLevelTutorialControler->TryRun();
    SetupSkipBtn();
    // The level being played counts as one more than those completed: with 4 done the panel is set
    // up for 5.
    if (_youAreSmarterThenPlayersVC) _youAreSmarterThenPlayersVC->Setup(TotalCompleted() + 1);
    // A loader that called back during InitializeSceneWithParameters needs no timer. If the load
    // was abandoned there, the routine ends at once and AbandonLoad ignores the second call.
    if (!_loadCalledBack) StartRoutine(WaitForLoadOrTimeOut());
}

void GameSC::TryRunUIFirstLevelTutorial() {
    if (_firstLevelTutorialControler) _firstLevelTutorialControler->TryRun();
}

// Reserves the strip for the banner at the bottom and gives the properties object a way to work
// out its height in pixels.
void GameSC::SetupBottomToolbar() {
    const float min = CommonConfig().MinBannerHeightDP();
    const float h = static_cast<float>(Kestrova::Runtime::Managers::Ads::AdsManager::Instance().CurrentBannerHeight());
    // The minimum applies even when no banner is loaded. With a minimum of 50, a height of 0 gives
    // 50, 90 stays 90 and 1200 is cut to 999.
    _heightSpaceForBanner = h < min ? min : std::min(h, 999.0f);
    if (!_logicGamePropertiesConfigData) return;
    engine::Ref<engine::CanvasScaler> canvas = _canvas;
    const float dp = _heightSpaceForBanner;
    // The delegate is run at each request for the offset, so it follows the canvas height of that
    // moment. It captures the canvas by Ref and the dp value by copy, not the screen, and uses the
    // screen height once the canvas is gone.
    _logicGamePropertiesConfigData->SetGetBottomOffsetPixDelegate([canvas, dp] {
        auto* rect = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
        float canvasHeight = rect ? rect->rect().height : static_cast<float>(engine::Screen::height());
        return DpToPixConverter::ConvertDpToPixels(canvasHeight, dp);
    });
    // The toolbar's height comes from the delegate just set, so this line has to follow it; the
    // width is kept.
    if (_bottomToolBar) _bottomToolBar->SetSizeDelta({_bottomToolBar->sizeDelta().x, _logicGamePropertiesConfigData->GetBottomOffsetPix()});
}

void GameSC::InitializeSceneWithParameters() {
    // The level left by Load is used once and then cleared. A scene opened without Load therefore
    // plays the debug level and not the one before it.
    _sceneParameters = s_sceneParameters ? *s_sceneParameters : _debugSceneParameters;
    s_sceneParameters.reset();
    const LogicGameType kind = _sceneParameters.logicGameType;
    const int index = _sceneParameters.levelIndex;
    auto* data = GameDataManager::Instance();
    if (data) data->SetLastPlayedLogicGameType(kind);
    // A level outside the list still plays; it has no number.
    if (!data || !data->TryGetLevelData(kind, index, _levelData) || !_levelData) {
        Log::Warning(Format("GameSC : level {0} {1} is not in the level list", kind, index));
        _levelData = std::make_shared<LevelData>(kind, index);
    }
    // The number is appended to the label's own text, so "Level" becomes "Level 7"; a second run
    // on the same label would append again. Without a data manager the number is 0.
    if (_levelNameLabel)
        _levelNameLabel->SetText(_levelNameLabel->text() + Format(" {0}", data ? data->GetLevelNumber(_levelData) : 0));

    auto input = std::make_shared<InputLogicGameData>(kind, index, _logicGamePropertiesConfigData);
    if (_logicGameRulesConfig) {
        const std::string& address = _logicGameRulesConfig->GetImageAddress(kind);
        if (!address.empty()) {
            // The image may arrive after the player has left, so the screen is tested before the
            // sprite is stored. Until it arrives, the rules popup is given a null image.
            engine::Ref<GameSC> self(this);
            AddressableAssetProvider().LoadAsset<engine::Sprite>(address, [self](std::shared_ptr<engine::Sprite> sprite) {
                // Shown only if the player asks for the rules: its pixels wait on disk until then.
                if (sprite && sprite->texture) sprite->texture->rgba.ReleaseResidentPages();
                if (self) self->_preLoadedRuleImg = std::move(sprite);
            });
        }
    }
    // This config can show or hide the toolbar. TryShowDebugToolbar, called next, looks at the
    // settings' own debug config and can only turn it on.
    if (_debugToolbar) _debugToolbar->SetActive(DeveloperModeBuilt() && _debugConfig && _debugConfig->DebugModeEnabled());
    TryShowDebugToolbar();

    if (!_externalLogicGameDatasContainer) {
        AbandonLoad("no game registry; set the screen's ExternalLogicGameDatasContainer");
        return;
    }
    engine::Ref<GameSC> self(this);
    _externalLogicGameDatasContainer->LoadLogicGame(input, [self](Kestrova::LogicGameAdapterRef adapter) {
        if (self) self->OnLogicGameLoaded(adapter);
    });
}

// Waits frame by frame until the loader answers, the load is given up or the time is over.
// Unscaled time keeps the limit running while the game's time is paused: begun at 3.5 with a limit
// of 10, it ends at the first frame from 13.5 on.
engine::Routine GameSC::WaitForLoadOrTimeOut() {
    const float begin = engine::Time::unscaledTime();
    while (!_loadCalledBack && !_loadAbandoned && engine::Time::unscaledTime() - begin < _loadTimeOut)
        co_await engine::NextFrame{};
    if (!_loadCalledBack) AbandonLoad(Format("the game did not load within {0} s", _loadTimeOut));
}

void GameSC::AbandonLoad(const std::string& reason) {
    // Several paths can end here, such as the time-out and a failed callback. The first one logs
    // its reason and opens the menu; the rest return.
    if (_loadAbandoned) return;
    _loadAbandoned = true;
    Log::Error("GameSC : " + reason + "; back to the main menu");
    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, false);
}

// Finds the game's scene by elimination: the first one that is neither this screen's own nor the
// persistent scene. With those two at indices 0 and 1, the scene at 2 is taken. On failure the
// output is null.
bool GameSC::tryGetLogicGameScene(engine::Scene*& scene) const {
    scene = nullptr;
    engine::Scene* own = gameObject()->scene();
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* candidate = engine::SceneManager::GetSceneAt(i);
        if (candidate && candidate != own && candidate != engine::SceneManager::PersistentScene()) {
            scene = candidate;
            return true;
        }
    }
    return false;
}

// Second half of the loading: it turns the loaded adapter into a playable level. Until the adapter
// and its scene are both confirmed nothing is changed but the latch.
void GameSC::OnLogicGameLoaded(Kestrova::LogicGameAdapterRef adapterRef) {
    Log::Info("GameSC : LoadLogicGame");
    // An answer after the time-out finds the menu already opening, and a second answer would
    // repeat the setup, so both are dropped.
    if (_loadAbandoned || _loadCalledBack) return;
    // Set before the checks, so the waiting routine stops even if this answer turns out to be a
    // failure, which is reported below with its own reason.
    _loadCalledBack = true;
    engine::Scene* gameScene = nullptr;
    Kestrova::ILogicGameAdapter* adapter = adapterRef.get();
    if (!adapter || !tryGetLogicGameScene(gameScene)) {
        AbandonLoad("the game's loader called back without a loaded game");
        return;
    }
    // The screen holds on to the adapter, because completion and the tutorial use it long after
    // this callback.
    _iLogicGameAdapter = adapterRef;
    LogicGamePropertiesConfigData* offsets = _logicGamePropertiesConfigData.get();
    Kestrova::BaseCameraController* camera = _cameraController.get();
    if (camera && offsets) {
        // The draggable panel's height in world units is needed twice: as extra room below the
        // field and, halved, to place the panel's centre.
        const float panel = adapter->GetBottomGameDraggableElementsPanelHeightInUnits();
        camera->Prepare(_canvas.get(), adapter->GetGameFieldSize(), adapter->GetGameFieldPosition())
            .SetTopMainOffsetInPixels(offsets->GetTopOffsetPix(adapter->GameHaveTurns()))
            .SetBottomMainOffsetInPixels(offsets->GetBottomOffsetPix())
            .SetLeftMainOffsetInPixels(offsets->GetLeftOffsetPix())
            .SetRightMainOffsetInPixels(offsets->GetRightOffsetPix())
            .SetSafeAreaContainer(_safeAreaContainer.get())
            .SetBottomAdditionalOffsetUnits(panel);
        camera->Setup();
        if (engine::Camera* cam = camera->Camera()) {
            // Pixel y 0 is the bottom edge of the screen. With that edge at -5, a bottom offset of
            // 1 unit and a panel 2 units high, the centre goes to -5 + 1 + 1 = -3. The camera is
            // set up first, so the edge is that of the final view.
            float p = cam->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()) * 0.5f, 0, 0}).y;
            adapter->SetYPositionBottomGameDraggableElementsPanel(p + camera->BottomMainOffsetHeightInUnits() + 0.5f * panel);
        }
    }
    // The game's camera and the listed shell cameras copy the size and position of the shell's
    // game camera, so both calls follow its setup.
    ChangeLogicGameCameraProperties(gameScene);
    RemoveAudioListenerLogicGameScene(gameScene);
    SetCamerasParameters();
    // Only the first level of a game type asks for a tutorial; the answer also decides when that
    // level's banner appears.
    if (_sceneParameters.levelIndex == 0) {
        engine::Ref<GameSC> self(this);
        adapter->StartTutorialIfExist([self](bool exists) {
            if (self) self->OnAdapterTutorialResult(exists);
        });
    }
    if (_logicGameTextController) {
        _logicGameTextController->Setup(_sceneParameters.logicGameType);
        _logicGameTextController->ShowLogicGameDescriptionText();
    }
    if (_sceneFader) _sceneFader->FadeIn();
    // Ends the block that StartSequence put on. It comes after the setup, so no tap can reach a
    // half-prepared level.
    SetBlockTouches(false);
    // The level data can be dereferenced here: InitializeSceneWithParameters makes an entry for an
    // unlisted level before it requests the game.
    AnalyticsHelper::TryLogLevelStart(*_levelData, TotalCompleted());
    AdsOnStartActions();
    TryShowDebugToolbar();
    if (_pickedItemVisualController) _pickedItemVisualController->Setup(adapter);
}

// Makes the game's picture line up with the shell's. Only components on root objects are looked
// at, and the first camera found ends the search.
void GameSC::ChangeLogicGameCameraProperties(engine::Scene* scene) {
    engine::Camera* own = _cameraController ? _cameraController->Camera() : nullptr;
    engine::Camera* main = engine::Camera::main();
    Log::Info(Format("GameSC : Camera main {0}", main ? main->gameObject()->name() : std::string("null")));
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        auto* gameCamera = root->GetComponent<engine::Camera>();
        if (!gameCamera) continue;
        // Clearing depth alone leaves the colours already drawn, so the game appears over the
        // earlier picture and does not wipe it.
        gameCamera->SetClearFlags(engine::CameraClearFlags::Depth);
        if (own) {
            gameCamera->SetOrthographicSize(own->orthographicSize());
            gameCamera->transform()->SetPosition(own->transform()->position());
        }
        return;
    }
    // A game without a camera of its own is drawn by none; the shell's camera keeps the screen.
    Log::Warning("GameSC : the game scene has no camera");
}

// Only the listener component is destroyed, on root objects; the game objects that carried it
// stay.
void GameSC::RemoveAudioListenerLogicGameScene(engine::Scene* scene) {
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (auto* listener = root->GetComponent<engine::AudioListener>()) engine::Destroy(listener);
}

// Gives each listed camera the same view as the shell's game camera, so that what they draw stays
// aligned with the field. Empty entries are skipped.
void GameSC::SetCamerasParameters() {
    Log::Info("GameSC : SetCamerasParameters");
    engine::Camera* own = _cameraController ? _cameraController->Camera() : nullptr;
    if (!own) return;
    for (auto& camera : _camerasToActiveAfterLogicGameLoaded) {
        if (!camera) continue;
        camera->SetOrthographicSize(own->orthographicSize());
        camera->transform()->SetPosition(own->transform()->position());
    }
}

// Decides the banner for level index 0. A game with its own tutorial gets the banner at once;
// otherwise the shell's tutorial runs first, if there is one.
void GameSC::OnAdapterTutorialResult(bool tutorialIsExistInExternalProject) {
    if (tutorialIsExistInExternalProject) {
        GameAdsManager::TryShowBanner(false);
        return;
    }
    if (!_logicGameTutorialController) {
        TryShowBanner();
        return;
    }
    // The banner waits for the hand cursor's end.
    _logicGameTutorialController->StartTutorial(_sceneParameters.logicGameType,
                                                engine::InterfaceRef<Kestrova::ITutorialParametersGetter>(adapter()),
                                                [] { TryShowBanner(); });
}

void GameSC::TryShowBanner() { GameAdsManager::TryShowBanner(false); }

void GameSC::AdsOnStartActions() {
    GameAdsManager::TryPreloadAd(AdType::Rewarded, PlacementType::RewardedSkip);
    GameAdsManager::TryPreloadAd(AdType::Rewarded, PlacementType::RewardedX2);
    // The level-complete screen's Continue may show one; it loads while the level is played.
    GameAdsManager::TryPreloadAd(AdType::Interstitial, PlacementType::MainGameInterstitial);
    // Level index 0 is left out because OnAdapterTutorialResult shows its banner, possibly only
    // after the tutorial.
    if (_sceneParameters.levelIndex != 0) GameAdsManager::TryShowBanner(false);
}

void GameSC::SetupSkipBtn() {
    if (!_skipLevelBtn) return;
    // A rewarded advert that is ready shows the button at once. Otherwise it stays hidden for the
    // configured delay and then appears whether or not an advert has arrived.
    if (GameAdsManager::AdIsReadyForShow(AdType::Rewarded, PlacementType::RewardedSkip)) {
        _skipLevelBtn->SetActive(true);
        return;
    }
    StartRoutine(ShowSkipLevelBtnAfterDelay());
}

engine::Routine GameSC::ShowSkipLevelBtnAfterDelay() {
    if (_skipLevelBtn) _skipLevelBtn->SetActive(false);
    co_await engine::WaitForSeconds(_logicGamePropertiesConfigData ? _logicGamePropertiesConfigData->ShowSkipLevelBtnDelay() : 0);
    // Tested again because the button may have been destroyed during the wait.
    if (_skipLevelBtn) _skipLevelBtn->SetActive(true);
}

// ---- GameSC: toolbar ----

void GameSC::FireButton(UIButtonType type) {
    if (_uIBtnTappedGameEvent) _uIBtnTappedGameEvent->FireEvent(type);
}

void GameSC::BackBtnTapped() {
    Log::Info("GameSC : BackBtnTapped");
    FireButton(UIButtonType::Back);
    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
}

void GameSC::HintBtnTapped() {
    Log::Info("GameSC : HintBtnTapped");
    FireButton(UIButtonType::Hint);
}

void GameSC::PauseBtnTapped() {
    Log::Info("GameSC : PauseBtnTapped");
    // The event goes out before the popup is created, so its listeners hear of the tap even when
    // no popup can be shown.
    FireButton(UIButtonType::Pause);
    auto* settings = SettingsManager::Instance();
    auto* popup = _popupsController ? _popupsController->Create<PausePopupVC>() : nullptr;
    if (!settings || !popup) return;
    using Switch = PausePopupVC::SwitchType;
    // The popup starts from the stored settings, and each switch the player moves comes back
    // through OnPausePopupSwitchStateChanged.
    const std::map<Switch, bool> states{{Switch::Music, settings->MusicEnabled()},
                                        {Switch::Sounds, settings->SoundsEnabled()},
                                        {Switch::Vibration, settings->VibrationEnabled()}};
    engine::Ref<GameSC> self(this);
    popup->Setup(
        states,
        [self](Switch type, bool on) {
            if (self) self->OnPausePopupSwitchStateChanged(type, on);
        },
        [self](PausePopupVC::ButtonType type) {
            if (self) self->OnPausePopupButtonTapped(static_cast<int>(type));
        },
        nullptr);
    engine::Ref<PausePopupVC> shown(popup);
    // Closing by a tap on the background is allowed only from Show's callback on, so a tap made
    // before that does not dismiss the popup.
    popup->Show([shown] {
        if (shown) shown->SetHideOnBgTapEnabled(true);
    });
}

void GameSC::RestartLevelBtnTapped() {
    Log::Info("GameSC : RestartLevelBtnTapped");
    SetBlockTouches(true);
    FireButton(UIButtonType::RestartLevel);
    // On level index 0 the banner belongs after the tutorial, which the reloaded screen asks for
    // again, so it is taken down first.
    if (_sceneParameters.levelIndex == 0) GameAdsManager::HideBanner();
    // The static parameters were cleared at the start, so the screen passes its own copy to get
    // the same level again.
    Load(_sceneParameters, true);
}

void GameSC::QuestionBtnTapped() {
    Log::Info("GameSC : QuestionBtnTapped");
    FireButton(UIButtonType::Question);
    // Without the rules asset there is nothing to show; no empty popup is left open.
    auto* popup = _popupsController && _logicGameRulesConfig ? _popupsController->Create<LogicGameRulesPopupVC>() : nullptr;
    if (popup) {
        popup->Setup(_logicGameRulesConfig->GetLogicGameRuleData(_sceneParameters.logicGameType), _preLoadedRuleImg, nullptr);
        popup->Show(nullptr);
    }
    AnalyticsHelper::LogPlayerSawPuzzleRule(_sceneParameters.logicGameType);
}

void GameSC::SkipLevelBtnTapped() {
    Log::Info("GameSC : SkipLevelBtnTapped");
    engine::Ref<GameSC> self(this);
    // A finished advert, one closed early and a yes without an advert all skip.
    ShowRewardedAdBehaviour(_popupsController.get(), PlacementType::RewardedSkip, [self](bool) {
        if (self) self->TryLoadNextLevelFromSkipLevelBtnTapped();
    });
}

void GameSC::LikeBtnTapped() {
    Log::Info("GameSC : LikeBtnTapped");
    AnalyticsHelper::TryLogLikeLevel(_levelData ? _levelData->logicGameType() : _sceneParameters.logicGameType,
                                     TotalCompleted());
}

void GameSC::OnPausePopupSwitchStateChanged(PausePopupVC::SwitchType switchType, bool isEnabled) {
    auto* settings = SettingsManager::Instance();
    if (!settings) return;
    switch (switchType) {
        case PausePopupVC::SwitchType::Sounds:
            settings->SetSoundsEnabled(isEnabled);
            break;
        case PausePopupVC::SwitchType::Music:
            settings->SetMusicEnabled(isEnabled);
            break;
        case PausePopupVC::SwitchType::Vibration:
            settings->SetVibrationEnabled(isEnabled);
            break;
    }
}

// The value is the popup's ButtonType as a number: 0 opens the main menu, and other buttons need
// nothing from this screen.
void GameSC::OnPausePopupButtonTapped(int btnType) {
    if (btnType == 0) ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
}

void GameSC::OnHardwareBackBtnTapped() {
    // With a popup open or still hiding the key is the popups controller's, which closes the
    // front popup: one press, one popup, whichever handler hears it first.
    Kestrova::PopupsController* popups = _popupsController.get();
    if (popups && popups->HasActivePopup()) return;
    // After a win or an abandoned load the screen is already on its way out, so the key must not
    // open a pause popup over that.
    if (_completed || _loadAbandoned) return;
    PauseBtnTapped();
}

// A skipped level is stored as completed, but unlike a win it adds no rank score and opens no
// level-complete screen.
void GameSC::TryLoadNextLevelFromSkipLevelBtnTapped() {
    Log::Info("GameSC : TryLoadNextLevelFromSkipLevelBtnTapped");
    SetBlockTouches(true);
    auto* data = GameDataManager::Instance();
    if (!data || !_levelData) return;
    // Stored before the next level is looked up, so the lookup and the total logged at the end
    // both count this level as done.
    data->SetLogicGameComplete(_levelData->logicGameType(), _levelData->indexInTheListOfThisTypeOfGame());
    LevelDataPtr next;
    if (data->TryGetNextToPlayLevelData(next) && next) {
        FireButton(UIButtonType::SkipLevel);
        // The next level may be of another game type, so type and index are both passed on.
        Load({next->logicGameType(), next->indexInTheListOfThisTypeOfGame()}, true);
    } else {
        Log::Info("GameSC : Next level not exist");
        ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
    }
    AnalyticsHelper::TryLogLevelSkip(_levelData->logicGameType(), data->GetTotalCompletedLevelsCount());
}

// ---- GameSC: completion ----

void GameSC::OnGameCompleted(bool success) {
    Log::Info(Format("GameSC : OnGameCompleted {0}", success));
    // A false firing is no win, and one screen plays one level: only its first win counts.
    if (!success || _completed || !_levelData) return;
    // Set before anything else happens, so a second firing during the animation or the popup
    // cannot count the level twice. It also silences the hardware back key.
    _completed = true;
    if (_iLogicGameAdapter) _iLogicGameAdapter->HideBottomGameDraggableElements();
    if (_popupsController) _popupsController->HideAllPopups();
    if (_firstLevelTutorialControler) _firstLevelTutorialControler->DontRunMore();
    // Stays on through the level-complete animation, so the toolbar cannot start a restart or skip
    // in between.
    SetBlockTouches(true);
    auto* data = GameDataManager::Instance();
    if (!data) return;
    // The level and its rank point are stored first, because the percentages read below are meant
    // to include this win.
    data->SetLogicGameComplete(_levelData->logicGameType(), _levelData->indexInTheListOfThisTypeOfGame());
    data->IncreaseRankScore(1);
    int from = 0, to = 0;
    data->TryGetCompletedPercentsInProgressRank(from, to);
    Log::Info(Format("GameSC : fromPercents {0} toPercents {1}", from, to));
    // A snapshot taken before TryIncreaseRank, so the next screen shows progress in the rank the
    // win was earned in. The rank goes over counted from 1: index 0 becomes 1.
    _levelCompleteSceneParams = {_levelData->logicGameType(),
                                 _levelData->indexInTheListOfThisTypeOfGame(),
                                 data->gameProgressData().GetTotalCompletedLevelsCount(),
                                 data->playerData().rankIndex() + 1,
                                 from,
                                 to};
    data->TryIncreaseRank();
    SoundManagerExtension::PlayImproveSoundEffect(Rezuvoro::Managers::Sounds::SoundsManager::Instance(), &_tadamSfx,
                                                  true, false);
    AnalyticsHelper::TryLogLevelComplete(*_levelData, data->GetTotalCompletedLevelsCount());
    // Without an animation its ending is called directly, so the flow goes on the same way.
    if (!_levelCompleteAC) {
        OnLevelCompleteAnimationEnded();
        return;
    }
    engine::Ref<GameSC> self(this);
    _levelCompleteAC->SetupAnimation([self] {
        if (self) self->OnLevelCompleteAnimationEnded();
    });
    _levelCompleteAC->Play();
}

void GameSC::OnLevelCompleteAnimationEnded() {
    Log::Info("GameSC : OnLevelCompleteAnimationEnded");
    engine::Ref<GameSC> self(this);
    // Exactly one path leads on: if the popup is shown, its callback loads the next screen; if
    // not, the load happens right here.
    const bool asked = PopupsControllerExtension::TryShowLikeGamePopup(_popupsController.get(), _reviewController.get(), [self] {
        if (self) self->LoadLevelCompeteScene();
    });
    // The question must take taps; the level-complete screen blocks again.
    if (asked)
        SetBlockTouches(false);
    else
        LoadLevelCompeteScene();
}

void GameSC::LoadLevelCompeteScene() {
    SetBlockTouches(true);
    // The parameters were filled in by OnGameCompleted, so this may run only after a counted win.
    LevelCompleteSC::Load(_levelCompleteSceneParams);
}

// ---- GameSC: debug toolbar ----

void GameSC::TryShowDebugToolbar() {
    auto* settings = SettingsManager::Instance();
    // As the menu's level pickers: only a developer build shows it.
    if (_debugToolbar && DeveloperModeBuilt() && settings && settings->GetDebugConfig().DebugModeEnabled())
        _debugToolbar->SetActive(true);
}

void GameSC::DebugActions(bool /*gameHaveTurns*/) { TryShowDebugToolbar(); }

// A number with no level behind it is ignored and the present level goes on.
void GameSC::LoadLevelByNumber(int levelNumber) {
    auto* data = GameDataManager::Instance();
    if (!data) return;
    LevelDataPtr level = data->GetLevelDataByLevelNumber(levelNumber);
    if (level) Load({level->logicGameType(), level->indexInTheListOfThisTypeOfGame()}, true);
}

void GameSC::PrevLevelBtnTapped() {
    auto* data = GameDataManager::Instance();
    // With an empty list there is no range to step through, so the tap does nothing.
    if (!data || data->GetLevelsCount() < 1) return;
    // Levels are numbered from 1, so with 40 levels the range is 1 to 40 and stepping back from 1
    // leads to 40.
    LoadLevelByNumber(Utils::GetLoopPrevNumber(data->GetLevelNumber(_levelData), 1, data->GetLevelsCount()));
}

void GameSC::NextLevelBtnTapped() {
    auto* data = GameDataManager::Instance();
    if (!data || data->GetLevelsCount() < 1) return;
    LoadLevelByNumber(Utils::GetLoopNextNumber(data->GetLevelNumber(_levelData), 1, data->GetLevelsCount() + 1));
}

}  // namespace Shell
