#pragma once
// The settings screen as a scene builder ("SettingsScene"), with the language popup and its
// cell template.

namespace Kestrova {
class PopupsController;
}

namespace app {

inline constexpr const char* kSettingsSceneName = "SettingsScene";
inline constexpr const char* kLanguagePopupTemplate = "Popups/LanguagePopup";
inline constexpr const char* kLanguageCellTemplate = "Cells/LanguageCell";
inline constexpr const char* kLanguagesConfigPath = "Configs/LanguagesConfig";

void RegisterSettingsScreen();
// Lists the language popup among the controller's scene popups.
void AddLanguagePopup(Kestrova::PopupsController& controller);

}  // namespace app
