#pragma once
// Templates of the shell's popups: the yes/no question, the information popup, the pause popup,
// the rules popup and the all-levels-complete popup.
//
//   app::RegisterShellPopups();                       // once, with the other templates
//   app::AddShellPopups(*popupsController);           // in every scene that shows them

namespace Kestrova {
class PopupsController;
}

namespace app {

inline constexpr const char* kMessagePopupTemplate = "Popups/MessagePopup";
inline constexpr const char* kInfoPopupTemplate = "Popups/InfoPopup";
inline constexpr const char* kPausePopupTemplate = "Popups/PausePopup";
inline constexpr const char* kLogicGameRulesPopupTemplate = "Popups/LogicGameRulesPopup";
inline constexpr const char* kAllLevelsCompletePopupTemplate = "Popups/AllLevelsCompletePopup";
// Labels the rules popup can place.
inline constexpr int kRulesPopupTextCount = 5;

void RegisterShellPopups();
// Lists the five templates among the controller's common popups.
void AddShellPopups(Kestrova::PopupsController& controller);

}  // namespace app
