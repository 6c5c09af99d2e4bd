#pragma once
// The main menu: the player's rank and the rank in progress, Play (the first unsolved level of
// the list, or the reset question when none is left), Settings, and the device back key, which
// quits. Built with the developer-mode option, ten logo taps switch on two level pickers.

#include <string>
#include <vector>

#include "core/popups/popups_controller.h"
#include "engine/core/engine.h"
#include "shell/core/app_config.h"
#include "shell/core/scenes_helper.h"

namespace engine {
class Text;
}

namespace Shell {

class RankVC;

// A choice among texts, as the developer pickers need: options and the chosen index.
struct DebugDropdown {
    std::vector<std::string> options;
    int value = 0;
    engine::Ref<engine::Text> label;

    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    // Chooses `index` without running a change handler; shows it on the label.
    void SetValueWithoutNotify(int index);
    // The next option, wrapping; false without options.
    bool Advance();
};

class MainMenuSC : public engine::Component {
public:
    // ---- set by the scene builder ----
    engine::Ref<engine::GameObject> _blockTouches;
    engine::Ref<SceneFader> _sceneFader;
    engine::Ref<RankVC> _currentRankVC;
    engine::Ref<RankVC> _inProgressRankVC;
    engine::Ref<Kestrova::PopupsController> _popupsController;
    engine::Ref<engine::GameObject> _debugByTypePlayGameBtnCell;
    engine::Ref<engine::GameObject> _debugByLevelNumberPlayGameBtnCell;
    DebugDropdown _gameTypeDD;
    DebugDropdown _gameIndexesDD;
    DebugDropdown _levelNumberDD;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayBtnTapped();
    void SettingsBtnTapped();
    void OnLogoClick();
    void OnGameTypeDDValueChanged();
    void DebugByTypePlayGameBtnTapped();
    void DebugByLevelNumberPlayGameBtnTapped();
    void SetRanksVCs();
    void TrySetupDebugDropdownForLoadAnyLogicGameByType();
    void TrySetupDebugDropdownForLoadAnyLogicGameByLevelNumber();
    void TrySetupDebugTools();
    void OnHardwareBackBtnTapped();

    int logoClicksCount() const { return _logoClicksCount; }

private:
    engine::Routine StartSequence();
    void SetBlockTouches(bool on);
    static bool DebugModeEnabled();

    int _logoClicksCount = 0;
    int _backToken = 0;
};

// Whether this build has the developer mode (the PUZZLE_DEVELOPER_MODE option).
bool DeveloperModeBuilt();

}  // namespace Shell
