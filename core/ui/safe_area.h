#pragma once
// Components that fit UI to the screen's safe area (device pixels, origin bottom-left), and one
// that switches a canvas scaler's match on tablets. Each applies once; later safe-area changes
// are not followed.

#include "engine/core/engine.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::Runtime::Utils {

// Sets its own rect's anchors to the safe area, as fractions of the screen, per enabled side.
class SafeAreaHelper : public engine::Component {
public:
    // Editor-set sides.
    bool _applyLeftSafeArea = true;
    bool _applyTopSafeArea = true;
    bool _applyRightSafeArea = true;
    bool _applyBottomSafeArea = true;

    void Start() override;
    engine::Rect GetSafeArea() const;

private:
    void Refresh();
    void ApplySafeArea(engine::Rect r);

    engine::Ref<engine::RectTransform> _panel;
    engine::Rect _lastSafeArea{};
};

// Widens the padding of the horizontal and vertical layout groups on its object by the screen
// insets, per enabled side; a side without an inset keeps its padding.
class LayoutSafeArea : public engine::Component {
public:
    bool _applyLeftSafeArea = true;
    bool _applyTopSafeArea = true;
    bool _applyRightSafeArea = true;
    bool _applyBottomSafeArea = true;

    void Start() override;
    void ApplySafeAreaToLayouts();
    // Insets are device pixels, truncated, not scaled to the canvas.
    void SetSafeAreaToPadding(engine::RectOffset& padding) const;

private:
    engine::Ref<engine::HorizontalLayoutGroup> _horizontalLayout;
    engine::Ref<engine::VerticalLayoutGroup> _verticalLayout;
};

// Switches its canvas scaler's match (0 width, 1 height) on tablets, once, when created.
class InterfaceScaler : public engine::Component {
public:
    float canvasScalerMatchForTablets = 1.0f;

    void Awake() override;
};

}  // namespace Kestrova::Runtime::Utils

namespace Kestrova::Runtime::UI {

// Moves its own rect down by the top inset, in the units of a full-screen canvas rect, once per
// lifetime (at start, or earlier when called from scene events).
class SafeAreaOffsetController : public engine::Component {
public:
    // Editor-set: a rect spanning the whole canvas.
    engine::Ref<engine::RectTransform> _fullscreenCanvasRectTransform;
    float _topSafeAreaOffsetK = 1.0f;

    void Start() override;
    void AdjustSafeAreaOffset();

private:
    bool _safeAreaAdjusted = false;
};

}  // namespace Kestrova::Runtime::UI
