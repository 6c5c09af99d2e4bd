/*
 * Reports a field's size and position from stored values and loads the development switches from
 * JSON. The base getters return a stored vector only while its manual flag is set and zero
 * otherwise.
 */
#include "quendle/framework/game_field.h"

#include "engine/platform/application.h"
#include "quendle/framework/level_json.h"

namespace GameScripts {

void BaseGameFieldParametersGetter::UpdateDataForViewInInspector() {
    engine::Vector2 size = GetGameFieldSize();
    // Both getters run before either field is written, because they may read those fields. With
    // the base getters, an unset flag means the stored vector is overwritten with zero.
    engine::Vector2 position = GetGameFieldPosition();
    _gameFieldSize = size;
    _gameFieldPosition = position;
}

engine::Vector2 BaseGameFieldParametersGetter::GetGameFieldSize() {
    return _useManualSize ? _gameFieldSize : engine::Vector2{};
}

engine::Vector2 BaseGameFieldParametersGetter::GetGameFieldPosition() {
    return _useManualPosition ? _gameFieldPosition : engine::Vector2{};
}

void BaseGameFieldParametersGetter::SetGameFieldSizeFromOutSource(engine::Vector2 size) {
    _gameFieldSize = size;
    // Without the flag the base getter would go on reporting zero.
    _useManualSize = true;
}

void BaseGameFieldParametersGetter::SetGameFieldPositionFromOutSource(engine::Vector2 position) {
    _gameFieldPosition = position;
    _useManualPosition = true;
}

}  // namespace GameScripts

namespace UtilityScripts::DebugTools {

bool DebugConfig::InEditor(bool value) { return value && engine::Application::IsEditor(); }

// Loads the raw switch values; the editor check happens each time an accessor is called.
void from_json(const nlohmann::json& j, DebugConfig& config) {
    GameScripts::LevelJsonReader reader(j, "DebugConfig");
    reader.Optional("_setupCameraAndBottomElementsPanel", config._setupCameraAndBottomElementsPanel);
    reader.Optional("_showPanelsBoundsOnlyInEditor", config._showPanelsBoundsOnlyInEditor);
    reader.Optional("_showGameFieldSize", config._showGameFieldSize);
    reader.Optional("_useOldSetup", config._useOldSetup);
    reader.Optional("_notIncludePanelHeightToCameraSetup", config._notIncludePanelHeightToCameraSetup);
    reader.Optional("_showTutorial", config._showTutorial);
}

}  // namespace UtilityScripts::DebugTools
