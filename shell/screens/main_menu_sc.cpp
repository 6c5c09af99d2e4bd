/*
 * Runs the main menu, from the startup wait to the jump into a level. The start sequence blocks
 * touches, waits for the managers, fills the optional developer pickers and the rank views, then
 * fades in and unblocks. Play asks GameDataManager for the next level and offers a progress reset
 * if there is none. The three pickers are plain option lists that run no handlers, so the type
 * picker's handler is called by hand to refill the index picker.
 */
#include "shell/screens/main_menu_sc.h"

#include <charconv>

#include "core/events/device_events_manager.h"
#include "engine/input/event_system.h"
#include "engine/platform/application.h"
#include "engine/ui/ui.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "shell/screens/game_sc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/rank_vc.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
}  // namespace

// Fixed when the program is compiled, while DebugModeEnabled also needs the debug setting switched
// on at run time.
bool DeveloperModeBuilt() {
#ifdef PUZZLE_DEVELOPER_MODE
    return true;
#else
    return false;
#endif
}

// ---- DebugDropdown ----

void DebugDropdown::ClearOptions() {
    options.clear();
    value = 0;
    if (label) label->SetText("");
}

// Appends without touching the chosen index or the label, so callers follow it with
// SetValueWithoutNotify to show a choice.
void DebugDropdown::AddOptions(const std::vector<std::string>& texts) {
    options.insert(options.end(), texts.begin(), texts.end());
}

// Keeps the index valid for the list: with 3 options, 7 becomes 2 and -1 becomes 0. An empty list
// gives 0 and a blank label, so code that indexes `options` must first check that it is not empty.
void DebugDropdown::SetValueWithoutNotify(int index) {
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (label) label->SetText(options.empty() ? std::string() : options[static_cast<size_t>(value)]);
}

bool DebugDropdown::Advance() {
    if (options.empty()) return false;
    // With 3 options, index 2 goes to (2 + 1) % 3 = 0. The early return above keeps the remainder
    // from dividing by zero. After advancing the type picker, the caller must run
    // OnGameTypeDDValueChanged itself.
    SetValueWithoutNotify((value + 1) % static_cast<int>(options.size()));
    return true;
}

// ---- MainMenuSC ----

void MainMenuSC::Start() { StartRoutine(StartSequence()); }

// The token is stored so that OnDisable can remove this handler; the Ref test covers a call after
// the menu is gone.
void MainMenuSC::OnEnable() {
    engine::Ref<MainMenuSC> self(this);
    _backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([self] {
        if (self) self->OnHardwareBackBtnTapped();
    });
}

void MainMenuSC::OnDisable() { Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(_backToken); }

void MainMenuSC::SetBlockTouches(bool on) {
    if (_blockTouches) _blockTouches->SetActive(on);
}

bool MainMenuSC::DebugModeEnabled() {
    auto* settings = SettingsManager::Instance();
    return DeveloperModeBuilt() && settings && settings->GetDebugConfig().DebugModeEnabled();
}

// The managers are read only after the wait, because the rank views and pickers are filled from
// them. Touches are released last, so a tap cannot arrive while the views are still being filled.
engine::Routine MainMenuSC::StartSequence() {
    SetBlockTouches(true);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (auto* settings = SettingsManager::Instance())
        engine::EventSystem::Get().SetPixelDragThreshold(settings->GetAppConfigData().Common().DragBeginTreeshold());
    TrySetupDebugDropdownForLoadAnyLogicGameByType();
    TrySetupDebugDropdownForLoadAnyLogicGameByLevelNumber();
    SetRanksVCs();
    GameAdsManager::HideBanner();
    if (_sceneFader) _sceneFader->FadeIn();
    SetBlockTouches(false);
}

// Fills two independent views: the rank the player holds, and the one being worked towards.
// Without either manager both are left as they are.
void MainMenuSC::SetRanksVCs() {
    auto* settings = SettingsManager::Instance();
    auto* data = GameDataManager::Instance();
    if (!settings || !data) return;
    RanksConfig::Rank current;
    settings->TryGetRankByIndex(data->playerData().rankIndex(), current);
    if (_currentRankVC) {
        _currentRankVC->Setup(current.EmptyImg(), current.FullImg(), current.Name());
        _currentRankVC->SetActiveOnlyName();
    }
    if (!_inProgressRankVC) return;
    RanksConfig::Rank next;
    int from = 0, to = 0;
    // Both the next rank and its percentages must be found. Progress from 40 to 60 shows as 60,
    // since the menu does not animate the step. If either is missing, as on the last rank, the
    // current rank is shown at 100.
    if (settings->TryGetNextRank(next) && data->TryGetCompletedPercentsInProgressRank(from, to))
        _inProgressRankVC->Setup(next.EmptyImg(), next.FullImg(), next.Name(), to);
    else
        _inProgressRankVC->Setup(current.EmptyImg(), current.FullImg(), current.Name(), 100);
    _inProgressRankVC->SetActiveNameAndPercents();
}

// Touches are blocked before the load, so a second tap cannot start another one. With no level
// left, or no game data, the reset question is asked instead.
void MainMenuSC::PlayBtnTapped() {
    Log::Info("MainMenuSC : PlayBtnTapped");
    auto* data = GameDataManager::Instance();
    LevelDataPtr level;
    if (data && data->TryGetNextToPlayLevelData(level) && level) {
        Log::Info(Format("MainMenuSC : levelData {0}", level->indexInTheListOfThisTypeOfGame()));
        SetBlockTouches(true);
        GameSC::Load({level->logicGameType(), level->indexInTheListOfThisTypeOfGame()}, true);
        return;
    }
    Log::Info("MainMenuSC : All levels complete!");
    auto* popup = _popupsController ? _popupsController->Create<MessagePopupVC>() : nullptr;
    if (!popup) return;
    engine::Ref<MainMenuSC> self(this);
    // Confirming clears both the progress and the player data, then reopens this scene so that the
    // ranks are read again from the cleared state.
    MessagePopupExtensions::SetupWantToResetYourProgressPopup(popup, [self] {
        if (!self) return;
        self->SetBlockTouches(true);
        GameDataManager::ResetProgress();
        GameDataManager::ResetPlayerData();
        ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
    });
}

void MainMenuSC::SettingsBtnTapped() {
    Log::Info("MainMenuSC : SettingsBtnTapped");
    ScenesHelper::Open(ScenesHelper::SceneType::SettingsScene, true);
}

// An open popup keeps the back key from quitting the application.
void MainMenuSC::OnHardwareBackBtnTapped() {
    if (_popupsController && _popupsController->HasActivePopup()) return;
    Log::Info("MainMenuSC : OnHardwareBackBtnTapped");
    engine::Application::Quit();
}

void MainMenuSC::OnLogoClick() {
    if (!DeveloperModeBuilt()) return;
    ++_logoClicksCount;
    // The count is compared for equality and keeps rising, so the tools are switched on at the
    // tenth tap and later taps do not refill the pickers.
    if (_logoClicksCount != 10) return;
    if (auto* settings = SettingsManager::Instance()) settings->GetDebugConfig().EnableDebugMode();
    TrySetupDebugTools();
}

void MainMenuSC::TrySetupDebugTools() {
    TrySetupDebugDropdownForLoadAnyLogicGameByType();
    TrySetupDebugDropdownForLoadAnyLogicGameByLevelNumber();
}

// Option i is the name of the game type with value i, so the chosen index can be cast straight
// back to LogicGameType. Reordering or filtering the names would break that.
void MainMenuSC::TrySetupDebugDropdownForLoadAnyLogicGameByType() {
    if (!DebugModeEnabled()) return;
    if (_debugByTypePlayGameBtnCell) _debugByTypePlayGameBtnCell->SetActive(true);
    _gameTypeDD.ClearOptions();
    std::vector<std::string> names;
    for (int i = 0; i < c_logicGameTypesCount; ++i) names.push_back(LogicGameTypeName(static_cast<LogicGameType>(i)));
    _gameTypeDD.AddOptions(names);
    _gameTypeDD.SetValueWithoutNotify(0);
    // Setting the value runs no handler, so the index picker has to be filled by this direct call.
    OnGameTypeDDValueChanged();
}

// The index list depends on the chosen type and is rebuilt from scratch: 3 games give "0", "1" and
// "2". The count stays 0 without game data, which leaves an empty list for
// DebugByTypePlayGameBtnTapped to catch.
void MainMenuSC::OnGameTypeDDValueChanged() {
    Log::Info("MainMenuSC : OnGameTypeDDValueChanged");
    _gameIndexesDD.ClearOptions();
    int count = 0;
    if (auto* data = GameDataManager::Instance())
        data->TryGetLogicGameCountByGameType(static_cast<LogicGameType>(_gameTypeDD.value), count);
    Log::Info(Format("MainMenuSC : gamesCountByType {0}", count));
    std::vector<std::string> indexes;
    for (int i = 0; i < count; ++i) indexes.push_back(std::to_string(i));
    _gameIndexesDD.AddOptions(indexes);
    _gameIndexesDD.SetValueWithoutNotify(0);
}

// The numbers shown start at 1 while the picker's index starts at 0, so 3 levels give "1", "2" and
// "3" at indexes 0 to 2.
void MainMenuSC::TrySetupDebugDropdownForLoadAnyLogicGameByLevelNumber() {
    if (!DebugModeEnabled()) return;
    if (_debugByLevelNumberPlayGameBtnCell) _debugByLevelNumberPlayGameBtnCell->SetActive(true);
    auto* data = GameDataManager::Instance();
    const int count = data ? data->GetLevelsCount() : 0;
    Log::Info(Format("MainMenuSC : levelsCount {0}", count));
    _levelNumberDD.ClearOptions();
    std::vector<std::string> numbers;
    for (int i = 1; i <= count; ++i) numbers.push_back(std::to_string(i));
    _levelNumberDD.AddOptions(numbers);
    _levelNumberDD.SetValueWithoutNotify(0);
}

// The emptiness check has to come before the list is indexed, since an empty picker still has the
// value 0. The chosen text is then parsed back into the game's index.
void MainMenuSC::DebugByTypePlayGameBtnTapped() {
    Log::Info("MainMenuSC : DebugByTypePlayGameBtnTapped");
    const auto kind = static_cast<LogicGameType>(_gameTypeDD.value);
    if (_gameIndexesDD.options.empty()) {
        Log::Error(Format("MainMenuSC : Not exist games for {0} game type", kind));
        return;
    }
    const std::string& text = _gameIndexesDD.options[static_cast<size_t>(_gameIndexesDD.value)];
    int index = 0;
    std::from_chars(text.data(), text.data() + text.size(), index);
    Log::Info(Format("MainMenuSC : logicGameType = {0} id = {1}", kind, index));
    GameSC::Load({kind, index}, true);
}

void MainMenuSC::DebugByLevelNumberPlayGameBtnTapped() {
    Log::Info("MainMenuSC : DebugByLevelNumberPlayGameBtnTapped");
    auto* data = GameDataManager::Instance();
    if (!data) return;
    // Turns the picker's index back into a level number: index 4 shows "5" and asks for level 5. A
    // null result loads nothing.
    LevelDataPtr level = data->GetLevelDataByLevelNumber(_levelNumberDD.value + 1);
    if (level) GameSC::Load({level->logicGameType(), level->indexInTheListOfThisTypeOfGame()}, true);
}

}  // namespace Shell
