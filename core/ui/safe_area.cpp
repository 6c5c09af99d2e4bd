/*
 * Fits UI to the safe area in three ways: as anchors of a rect, as padding of layout groups, and
 * as a downward shift by the top inset. A fourth component only sets a canvas scaler's match. The
 * components share no state, though the first two check the screen size through the same helper.
 * The three that use the safe area run from Start and leave their target's values as they were
 * when the screen has no size.
 */
#include "core/ui/safe_area.h"

#include <cmath>

#include "core/utils/screen_helper.h"
#include "engine/ui/canvas.h"

namespace Kestrova::Runtime::Utils {

namespace {

bool ScreenSize(float& w, float& h, const char* owner) {
    w = static_cast<float>(engine::Screen::width());
    h = static_cast<float>(engine::Screen::height());
    if (w > 0 && h > 0) return true;
    engine::Log::Error(
        engine::Format("{0} : The screen has no size; the safe area is not applied", owner));
    return false;
}

}  // namespace

void SafeAreaHelper::Start() {
    _panel = dynamic_cast<engine::RectTransform*>(transform());
    if (!_panel) {
        engine::Log::Error(
            engine::Format("SafeAreaHelper : '{0}' has no rect transform; put it on a UI object",
                           gameObject()->name()));
        return;
    }
    Refresh();
}

engine::Rect SafeAreaHelper::GetSafeArea() const {
    return engine::Screen::safeArea();
}

void SafeAreaHelper::Refresh() {
    engine::Rect r = GetSafeArea();
    // _lastSafeArea starts as an empty rect, so an empty safe area counts as already applied and
    // the anchors stay as they are.
    if (r != _lastSafeArea) ApplySafeArea(r);
}

void SafeAreaHelper::ApplySafeArea(engine::Rect r) {
    float w, h;
    if (!_panel || !ScreenSize(w, h, "SafeAreaHelper")) return;
    _lastSafeArea = r;
    // A disabled side anchors to the edge, 0 or 1. On a 1000 by 2000 screen, a safe area at y 100
    // with height 1800 gives 0.05 at the bottom and 0.95 at the top. The fractions match the
    // screen only when the parent rect spans it.
    engine::Vector2 min{_applyLeftSafeArea ? r.x / w : 0.0f, _applyBottomSafeArea ? r.y / h : 0.0f};
    engine::Vector2 max{_applyRightSafeArea ? (r.x + r.width) / w : 1.0f,
                        _applyTopSafeArea ? (r.y + r.height) / h : 1.0f};
    _panel->SetAnchorMin(min);
    _panel->SetAnchorMax(max);
}

void LayoutSafeArea::Start() {
    _horizontalLayout = GetComponent<engine::HorizontalLayoutGroup>();
    _verticalLayout = GetComponent<engine::VerticalLayoutGroup>();
    ApplySafeAreaToLayouts();
}

void LayoutSafeArea::ApplySafeAreaToLayouts() {
    if (auto* group = _horizontalLayout.get()) {
        engine::RectOffset padding = group->padding();
        SetSafeAreaToPadding(padding);
        group->SetPadding(padding);
    }
    if (auto* group = _verticalLayout.get()) {
        engine::RectOffset padding = group->padding();
        SetSafeAreaToPadding(padding);
        group->SetPadding(padding);
    }
}

void LayoutSafeArea::SetSafeAreaToPadding(engine::RectOffset& padding) const {
    float w, h;
    if (!ScreenSize(w, h, "LayoutSafeArea")) return;
    engine::Rect r = engine::Screen::safeArea();
    auto apply = [](bool enabled, float inset, float& side) {
        // The inset replaces the padding and is not added to it: 20 with an inset of 44.7 becomes
        // 44, and with an inset of 0 stays 20. Applying it again gives the same result.
        if (enabled && inset > 0) side = std::trunc(inset);
    };
    apply(_applyLeftSafeArea, r.x, padding.left);
    apply(_applyRightSafeArea, w - (r.x + r.width), padding.right);
    apply(_applyTopSafeArea, h - (r.y + r.height), padding.top);
    apply(_applyBottomSafeArea, r.y, padding.bottom);
}

void InterfaceScaler::Awake() {
    if (!ScreenHelper::DeviceIsTablet()) return;
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->SetMatchWidthOrHeight(canvasScalerMatchForTablets);
}

}  // namespace Kestrova::Runtime::Utils

namespace Kestrova::Runtime::UI {

void SafeAreaOffsetController::Start() {
    AdjustSafeAreaOffset();
}

void SafeAreaOffsetController::AdjustSafeAreaOffset() {
    if (_safeAreaAdjusted) return;
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    if (!own || !_fullscreenCanvasRectTransform) {
        engine::Log::Error(
            engine::Format("SafeAreaOffsetController : '{0}' needs a rect transform of its own and "
                           "the full-screen canvas rect set",
                           gameObject()->name()));
        return;
    }
    float h = static_cast<float>(engine::Screen::height());
    if (!(h > 0)) {
        engine::Log::Error(
            "SafeAreaOffsetController : The screen has no size; the offset is not applied");
        return;
    }
    engine::Rect r = engine::Screen::safeArea();
    float topInset = h - r.y - r.height;
    // Turns device pixels into canvas units: a canvas 1000 high on a 2000-pixel screen gives 0.5,
    // so a top inset of 100 lowers the rect by 50 when _topSafeAreaOffsetK is 1.
    float canvasFactor = _fullscreenCanvasRectTransform->rect().height / h;
    engine::Vector2 pos = own->anchoredPosition();
    pos.y -= _topSafeAreaOffsetK * topInset * canvasFactor;
    own->SetAnchoredPosition(pos);
    // Set only on success, so a call that failed can be repeated, while a repeat after success
    // cannot shift the rect twice.
    _safeAreaAdjusted = true;
}

}  // namespace Kestrova::Runtime::UI
