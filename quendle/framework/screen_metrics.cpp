/*
 * Measures the panel rectangles and the camera in world units and sets up the panel set at scene
 * start. CanvasLoader creates the panels, ties their canvas to the game camera, gives the top and
 * bottom ones to CameraCalculator and initialises it. The calculator reads panel corners through
 * the static corner helper of UtilityScripts::Canvas, which refreshes layout before each reading.
 * Its metrics are a snapshot, so a later change to panels, camera or safe area shows only after
 * another Initialize.
 */
#include "quendle/framework/screen_metrics.h"

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/pointer.h"
#include "quendle/framework/level_steps.h"

namespace {

// Lays the panel's root canvas over its camera and resolves pending layout, so world corners read
// the current sizes.
void RefreshLayout(engine::RectTransform* rt) {
    if (!rt) return;
    // The search includes inactive parents, and the refresh goes to the root canvas because a
    // panel may sit under a nested one.
    if (auto* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>(true))
        if (engine::Canvas* root = canvas->rootCanvas()) root->RefreshRoot();
    engine::Canvas::ForceUpdateCanvases();
}

// Changes one axis of sizeDelta and keeps the other. A missing panel is logged and skipped.
void SetSizeAlong(engine::RectTransform* rt, bool vertical, float value) {
    if (!rt) {
        engine::Log::Error("[Quendle] Canvas : A panel of the panel set is missing");
        return;
    }
    engine::Vector2 size = rt->sizeDelta();
    if (vertical)
        size.y = value;
    else
        size.x = value;
    rt->SetSizeDelta(size);
}

}  // namespace

namespace UtilityScripts {

void Canvas::SetTopPanelHeight(float height) { SetSizeAlong(_topPanel.get(), true, height); }
void Canvas::SetBottomPanelHeight(float height) { SetSizeAlong(_botPanel.get(), true, height); }
void Canvas::SetLeftPanelHeight(float width) { SetSizeAlong(_leftPanel.get(), false, width); }
void Canvas::SetRightPanelHeight(float width) { SetSizeAlong(_rightPanel.get(), false, width); }

std::array<engine::Vector3, 4> Canvas::getRectTransformCorners(const engine::RectTransform* rt) {
    std::array<engine::Vector3, 4> corners{};
    if (!rt) return corners;
    // The refresh needs a mutable rect, hence the cast. It lets a caller set a panel size and read
    // the new corners straight away, at the cost of a forced canvas update on every reading.
    RefreshLayout(const_cast<engine::RectTransform*>(rt));
    rt->GetWorldCorners(corners.data());
    return corners;
}

// Corner indices follow the order bottom-left, top-left, top-right, bottom-right: 0 gives a lower
// or left edge, 1 an upper edge and 3 a right edge.
float Canvas::GetTopPanelBottomYPos() const { return getRectTransformCorners(_topPanel.get())[0].y; }
float Canvas::GetBottomPanelTopYPos() const { return getRectTransformCorners(_botPanel.get())[1].y; }
float Canvas::GetLeftPanelRightXPos() const { return getRectTransformCorners(_leftPanel.get())[3].x; }
float Canvas::GetRightPanelLeftXPos() const { return getRectTransformCorners(_rightPanel.get())[0].x; }
float Canvas::GetLeftPanelLeftXPos() const { return getRectTransformCorners(_leftPanel.get())[0].x; }
float Canvas::GetRightPanelRightXPos() const { return getRectTransformCorners(_rightPanel.get())[3].x; }

// The result is in world units, whereas SetTopPanelHeight takes canvas pixels, so the two can't be
// fed into each other.
float Canvas::GetTopPanelHeight() const {
    auto c = getRectTransformCorners(_topPanel.get());
    return c[1].y - c[0].y;
}

float Canvas::GetBottomPanelHeight() const {
    auto c = getRectTransformCorners(_botPanel.get());
    return c[1].y - c[0].y;
}

void Canvas::ShowPanelsBoundsOnlyInEditor() {
    if (!engine::Application::IsEditor()) return;
    for (engine::RectTransform* rt : {TopPanel(), BotPanel(), LeftPanel(), RightPanel()}) SetAlphaToRect(rt, 0.5f);
}

void Canvas::SetAlphaToRect(engine::RectTransform* rt, float alpha) {
    if (!rt) return;
    if (auto* image = rt->gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->SetColor(c);
    }
}

void Canvas::Update() {
    if (GameScripts::LevelTracker::LevelToLoad() != 1) return;
    const bool fingers = engine::Input::touchCount() > 0;
    // Tested before the press below, so press and release can't both be handled in one call. Only
    // fingers count here: after a mouse or key press the event is raised on the next call that
    // finds no touch.
    if (!fingers && _screenIsBeingTouch) {
        _screenIsBeingTouch = false;
        _onScreenTouched.Invoke();
    }
    if (_screenTouched) return;
    if (GameScripts::Pointer::AnyPressHeld()) {
        if (_tutorial) _tutorial->EndTutorial();
        // Never reset, so a component handles a single press in its lifetime.
        _screenTouched = true;
        _screenIsBeingTouch = true;
    }
}

}  // namespace UtilityScripts

namespace GameScripts {

// The camera reference has to be stored first, because ConvertPixelsToWorldUnits returns 0 without
// it.
void CameraCalculator::Initialize() {
    _camera = GetComponent<engine::Camera>();
    engine::Camera* camera = _camera.get();
    if (!camera) {
        engine::Log::Error("[Quendle] CameraCalculator : Put the calculator on the game camera's object");
        return;
    }
    const float ortho = camera->orthographicSize();
    // The orthographic size is half the visible height: size 5 at aspect 0.5 gives a screen 10
    // high and 5 wide.
    ScreenHeightHalved = ortho;
    ScreenWidthHalved = camera->aspect() * ortho;
    ScreenHeight = 2 * ScreenHeightHalved;
    ScreenWidth = 2 * camera->aspect() * ortho;

    engine::Rect safe = engine::Screen::safeArea();
    // With size 5 and 2000 camera pixels, a safe height of 1800 gives 900 x 2 x 5 / 2000 = 4.5, so
    // the full height is 9.
    SafeAreaHeightHalved = ConvertPixelsToWorldUnits(safe.height * 0.5f);
    SafeAreaWidthHalved = ConvertPixelsToWorldUnits(safe.width * 0.5f);
    SafeAreaHeight = 2 * SafeAreaHeightHalved;
    SafeAreaWidth = 2 * SafeAreaWidthHalved;

    if (!_botPanel || !_topPanel)
        engine::Log::Error("[Quendle] CameraCalculator : The panel set's top and bottom panels are not set");
    // A missing panel yields zero corners, so its edge is taken as y = 0 and the calculation goes
    // on. Edges at -3 and 4 give a height of 7 and a centre of 0.5.
    BotPanelYCorner = UtilityScripts::Canvas::getRectTransformCorners(_botPanel.get())[1].y;
    TopPanelYCorner = UtilityScripts::Canvas::getRectTransformCorners(_topPanel.get())[0].y;
    GameAreaHeight = TopPanelYCorner - BotPanelYCorner;
    yPosCenter = BotPanelYCorner + GameAreaHeight * 0.5f;
    // Raised last so that handlers read a complete set of metrics.
    _onCalculated.Invoke();
}

float CameraCalculator::ConvertPixelsToWorldUnits(float pixels) const {
    engine::Camera* camera = _camera.get();
    // The pixel height is a divisor, so zero or less is turned away here.
    if (!camera || camera->pixelHeight() <= 0) return 0;
    return pixels * 2 * camera->orthographicSize() / static_cast<float>(camera->pixelHeight());
}

float CameraCalculator::GetOrthographicSize() const {
    engine::Camera* camera = _camera.get();
    return camera ? camera->orthographicSize() : 0;
}

engine::Vector3 CameraCalculator::GetPosition() const {
    engine::Camera* camera = _camera.get();
    return camera ? camera->transform()->position() : engine::Vector3{};
}

void CanvasLoader::Awake() {
    if (!_canvas.valid() || !engine::Templates::Exists(_canvas.name)) {
        engine::Log::Error("[Quendle] CanvasLoader : Set the panel-set template");
        return;
    }
    engine::GameObject* created = engine::Instantiate(_canvas);
    _panelSet = created ? created->GetComponent<UtilityScripts::Canvas>() : nullptr;
    if (!_panelSet) {
        engine::Log::Error("[Quendle] CanvasLoader : The panel-set template carries no UtilityScripts::Canvas");
        return;
    }
    CameraCalculator* calculator = _cameraCalculator.get();
    if (auto* uiCanvas = created->GetComponent<engine::Canvas>()) {
        engine::Camera* camera = calculator ? calculator->GetComponent<engine::Camera>() : nullptr;
        // The canvas gets its camera before Initialize below, because the panel corners are
        // measured from the layout over that camera. With no calculator camera the main one is
        // used.
        uiCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        uiCanvas->SetWorldCamera(camera ? camera : engine::Camera::main());
    }
    if (!calculator) {
        engine::Log::Error("[Quendle] CanvasLoader : Set _cameraCalculator");
        return;
    }
    // Both panels must be in place before Initialize reads their corners.
    calculator->_topPanel = _panelSet->TopPanel();
    calculator->_botPanel = _panelSet->BotPanel();
    calculator->Initialize();
}

void PanelPlacer::Awake() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt) return;
    // Works in screen pixels: 10 percent of a 2000 pixel safe area gives 200.
    const float height = engine::Screen::safeArea().height * _percentsOfScreen / 100.0f;
    rt->SetSizeDelta({rt->sizeDelta().x, height});
    engine::Vector2 anchored = rt->anchoredPosition();
    // Read after the new size is set. At the top, a height of 200 gives -100, which puts the upper
    // edge on the anchor if the pivot is centred.
    anchored.y = _panelPosition == PanelPosition::Top ? -rt->rect().height * 0.5f : 0.0f;
    rt->SetAnchoredPosition(anchored);
}

void SafeAreaFitter::Awake() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (!rt || w <= 0 || h <= 0) return;
    engine::Rect safe = engine::Screen::safeArea();
    // Anchors are fractions of the screen. On 1000 x 2000 with a safe area from y 100 and 1800
    // high, they run from (0, 0.05) to (1, 0.95).
    rt->SetAnchorMin({safe.x / w, safe.y / h});
    rt->SetAnchorMax({(safe.x + safe.width) / w, (safe.y + safe.height) / h});
}

}  // namespace GameScripts
