#pragma once
// World-unit layout of a game scene between the shell's toolbars.
//
// UtilityScripts::Canvas is the scene's panel set: four UI rects standing for the shell's top and
// bottom toolbars and the side margins, sized in canvas pixels from the shell's offsets.
// CameraCalculator, on the game camera, turns the camera, the safe area and the top and bottom
// panels into world-unit metrics: the free game area lies between TopPanelYCorner and
// BotPanelYCorner. CanvasLoader creates the panel set when the scene starts; the controller's
// Setup sizes the panels and initialises the calculator again.

#include <array>

#include "engine/core/engine.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace GameScripts {
class TutorialCanvas;
}

namespace UtilityScripts {

class Canvas : public engine::Component {
public:
    // Editor-set (the panel-set template).
    engine::Ref<engine::RectTransform> _topPanel;
    engine::Ref<engine::RectTransform> _botPanel;
    engine::Ref<engine::RectTransform> _leftPanel;
    engine::Ref<engine::RectTransform> _rightPanel;
    engine::Ref<engine::RectTransform> _safeAreaContainer;
    engine::Ref<engine::RectTransform> _canvas;
    // Ended by the first touch on level 1; nothing sets it by default.
    GameScripts::TutorialCanvas* _tutorial = nullptr;

    engine::RectTransform* TopPanel() const { return _topPanel.get(); }
    engine::RectTransform* BotPanel() const { return _botPanel.get(); }
    engine::RectTransform* LeftPanel() const { return _leftPanel.get(); }
    engine::RectTransform* RightPanel() const { return _rightPanel.get(); }
    engine::RectTransform* SafeAreaContainer() const { return _safeAreaContainer.get(); }

    // Canvas pixels. Top and bottom set heights; left and right, despite the names, widths.
    void SetTopPanelHeight(float height);
    void SetBottomPanelHeight(float height);
    void SetLeftPanelHeight(float width);
    void SetRightPanelHeight(float width);

    // World coordinates of the panels' current layout; 0 for a missing panel.
    float GetTopPanelBottomYPos() const;
    float GetBottomPanelTopYPos() const;
    float GetLeftPanelRightXPos() const;
    float GetRightPanelLeftXPos() const;
    float GetLeftPanelLeftXPos() const;
    float GetRightPanelRightXPos() const;
    float GetTopPanelHeight() const;
    float GetBottomPanelHeight() const;

    // Bottom-left, top-left, top-right, bottom-right; zeros for a missing rect.
    static std::array<engine::Vector3, 4> getRectTransformCorners(const engine::RectTransform* rt);
    // Only inside the editor: the four panels at half alpha.
    void ShowPanelsBoundsOnlyInEditor();
    static void SetAlphaToRect(engine::RectTransform* rt, float alpha);

    int SubscribeOnScreenTouchedByCanvas(std::function<void()> handler) { return _onScreenTouched.Add(std::move(handler)); }
    void UnsubscribeOnScreenTouchedByCanvas(int token) { _onScreenTouched.Remove(token); }

    // On level 1: the first press ends _tutorial, its release raises OnScreenTouchedByCanvas once.
    void Update() override;

private:
    engine::Event<> _onScreenTouched;
    bool _screenTouched = false;
    bool _screenIsBeingTouch = false;
};

}  // namespace UtilityScripts

namespace GameScripts {

class CameraCalculator : public engine::Component {
public:
    // Set by CanvasLoader.
    engine::Ref<engine::RectTransform> _topPanel;
    engine::Ref<engine::RectTransform> _botPanel;

    // Recomputes every metric from the camera on this object, the safe area and the panels, then
    // raises OnCalculated. Without a camera it logs and leaves the metrics.
    void Initialize();
    // pixels x 2 x orthographic size / the camera's pixel height; 0 without a camera.
    float ConvertPixelsToWorldUnits(float pixels) const;

    int SubscribeOnCalculated(std::function<void()> handler) { return _onCalculated.Add(std::move(handler)); }
    void UnsubscribeOnCalculated(int token) { _onCalculated.Remove(token); }

    float GetOrthographicSize() const;
    engine::Vector3 GetPosition() const;
    engine::Camera* Camera() const { return _camera.get(); }

    // World units (y values are world positions).
    float ScreenWidthHalved = 0;
    float ScreenHeightHalved = 0;
    float ScreenWidth = 0;
    float ScreenHeight = 0;
    float SafeAreaWidthHalved = 0;
    float SafeAreaHeightHalved = 0;
    float SafeAreaWidth = 0;
    float SafeAreaHeight = 0;
    // Lower edge of the top panel, upper edge of the bottom panel.
    float TopPanelYCorner = 0;
    float BotPanelYCorner = 0;
    // Free height between the panels (not clamped), and its middle.
    float GameAreaHeight = 0;
    float yPosCenter = 0;

private:
    engine::Event<> _onCalculated;
    engine::Ref<engine::Camera> _camera;
};

// Creates the panel set when the scene starts and hands its top and bottom panels to the
// calculator.
class CanvasLoader : public engine::Component {
public:
    // Editor-set: the panel-set template (root carries UtilityScripts::Canvas and a UI canvas).
    engine::Template _canvas;
    engine::Ref<CameraCalculator> _cameraCalculator;

    UtilityScripts::Canvas* Canvas() const { return _panelSet.get(); }

    void Awake() override;

private:
    engine::Ref<UtilityScripts::Canvas> _panelSet;
};

enum class PanelPosition { Top = 0, Bot = 1 };

// Sizes its rect to a share of the safe-area height, anchored at the top or the bottom.
class PanelPlacer : public engine::Component {
public:
    PanelPosition _panelPosition = PanelPosition::Top;
    float _percentsOfScreen = 10;
    void Awake() override;
};

// Fits its rect's anchors to the screen's safe area.
class SafeAreaFitter : public engine::Component {
public:
    void Awake() override;
};

}  // namespace GameScripts
