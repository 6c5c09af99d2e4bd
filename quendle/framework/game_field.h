#pragma once
// The size and position of a kind's field as the shell fits its camera to them, and the family's
// development switches.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"

namespace GameScripts {

class IGameFieldParametersGetter {
public:
    virtual ~IGameFieldParametersGetter() = default;
    virtual void UpdateDataForViewInInspector() = 0;
    // World units.
    virtual engine::Vector2 GetGameFieldSize() = 0;
    // World position of the field's centre.
    virtual engine::Vector2 GetGameFieldPosition() = 0;
};

// Each kind derives its own getter and overrides the two getters; the base reports the manual
// values when their flags are set, else zero.
class BaseGameFieldParametersGetter : public engine::Component, public IGameFieldParametersGetter {
public:
    // Stores what the getters report in the manual fields.
    void UpdateDataForViewInInspector() override;
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;
    virtual void SetGameFieldSizeFromOutSource(engine::Vector2 size);
    virtual void SetGameFieldPositionFromOutSource(engine::Vector2 position);

    // Editor-set.
    bool _useManualSize = false;
    engine::Vector2 _gameFieldSize;
    bool _useManualPosition = false;
    engine::Vector2 _gameFieldPosition;
};

}  // namespace GameScripts

namespace UtilityScripts::DebugTools {

// Development switches; each reads true only while the app runs inside the engine's editor, so a
// built game behaves as with all of them off.
struct DebugConfig {
    bool _setupCameraAndBottomElementsPanel = false;
    bool _showPanelsBoundsOnlyInEditor = false;
    bool _showGameFieldSize = false;
    bool _useOldSetup = false;
    bool _notIncludePanelHeightToCameraSetup = false;
    bool _showTutorial = false;

    bool SetupCameraAndBottomElementsPanel() const { return InEditor(_setupCameraAndBottomElementsPanel); }
    bool ShowPanelsBoundsOnlyInEditor() const { return InEditor(_showPanelsBoundsOnlyInEditor); }
    bool ShowGameFieldSizeOnlyInEditor() const { return InEditor(_showGameFieldSize); }
    bool UseOldSetupOnlyInEditor() const { return InEditor(_useOldSetup); }
    bool NotIncludePanelHeightToCameraSetupOnlyInEditor() const {
        return InEditor(_notIncludePanelHeightToCameraSetup);
    }
    bool ShowTutorial() const { return InEditor(_showTutorial); }

private:
    static bool InEditor(bool value);
};

void from_json(const nlohmann::json& j, DebugConfig& config);

}  // namespace UtilityScripts::DebugTools
