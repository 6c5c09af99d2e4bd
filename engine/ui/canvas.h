#pragma once
// Canvases: the roots that UI graphics are drawn in, their scalers and alpha groups.
//
// A root canvas lays its rect over the screen (overlay), over a camera's view at
// planeDistance (camera) or leaves it to its transform (world space). In screen-overlay
// canvases world space is screen pixels with the origin at the bottom-left. A canvas draws its
// subtree in hierarchy order (parents first, later siblings on top); a nested canvas with
// overrideSorting draws on its own, at its own sorting order. Masks clip by axis-aligned screen
// rectangles.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sorting.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component, public CanvasDrawSource {
  public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return render_mode_; }
    void SetRenderMode(RenderMode mode);
    Camera* worldCamera() const { return world_camera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return plane_distance_; }
    void SetPlaneDistance(float d);
    int sortingOrder() const { return sorting_order_; }
    void SetSortingOrder(int order) { sorting_order_ = order; }
    const std::string& sortingLayerName() const { return sorting_layer_.name(); }
    // An unknown name logs once and sorts as Default.
    void SetSortingLayerName(std::string name) { sorting_layer_.SetName(std::move(name)); }
    // Nested canvases: draw on their own at their own layer and order.
    bool overrideSorting() const { return override_sorting_; }
    void SetOverrideSorting(bool on) { override_sorting_ = on; }
    // Canvas units to screen pixels; set by a CanvasScaler when there is one. Nested canvases
    // report their root's.
    float scaleFactor() const;
    void SetScaleFactor(float s);
    float referencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float ppu);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    // The camera that screen points go through for this canvas; null for overlay.
    Camera* eventCamera() const { return TargetCamera(); }

    // Lays a root canvas over the screen or its camera now (the layout system does it each frame).
    void RefreshRoot();
    // Resolves all pending layout now.
    static void ForceUpdateCanvases();
    // Internal: lays root canvases over the screen; called by the layout system each frame.
    static void UpdateRootCanvases();
    // Enabled canvases.
    static const std::vector<Canvas*>& allCanvases();

    // CanvasDrawSource
    Camera* TargetCamera() const override;
    int SortingLayerValue() const override;
    int SortingOrder() const override;
    bool IsDrawable() const override;
    void EmitDraw(DrawList& list) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> world_camera_;
    float plane_distance_ = 100.0f;
    int sorting_order_ = 0;
    SortingLayerRef sorting_layer_;
    bool override_sorting_ = false;
    float scale_factor_ = 1.0f;
    float reference_ppu_ = 100.0f;
    bool warned_rect_ = false;
};

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode m) {
        mode_ = m;
        Refresh();
    }
    // ConstantPixelSize
    float scaleFactor() const { return scale_factor_; }
    void SetScaleFactor(float s) {
        scale_factor_ = s;
        Refresh();
    }
    // ScaleWithScreenSize: the scale blends the width and height ratios logarithmically,
    // 0 following the width, 1 the height.
    Vector2 referenceResolution() const { return reference_resolution_; }
    void SetReferenceResolution(Vector2 r) {
        reference_resolution_ = r;
        Refresh();
    }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m);
    float referencePixelsPerUnit() const { return reference_ppu_; }
    void SetReferencePixelsPerUnit(float ppu) {
        reference_ppu_ = ppu;
        Refresh();
    }

    float ComputeScaleFactor(Vector2 screen_size) const;

    void OnEnable() override { Refresh(); }
    void OnDisable() override;

  private:
    void Refresh();

    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float scale_factor_ = 1.0f;
    Vector2 reference_resolution_{800, 600};
    float match_ = 0.0f;
    float reference_ppu_ = 100.0f;
};

// Fades and blocks a subtree: alpha multiplies down the hierarchy, interactable and
// blocksRaycasts combine with "and"; a group with ignoreParentGroups starts afresh.
class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocks_raycasts_; }
    void SetBlocksRaycasts(bool on) { blocks_raycasts_ = on; }
    bool ignoreParentGroups() const { return ignore_parent_groups_; }
    void SetIgnoreParentGroups(bool on) { ignore_parent_groups_ = on; }

    void Awake() override;
    void OnDestroy() override;

    // The combined effect of the groups on `go` and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocks_raycasts_ = true;
    bool ignore_parent_groups_ = false;
};

// What the hierarchy walk knows at a graphic: combined groups, the clip from masks above and
// the draw order. Shared by drawing and raycasting.
struct CanvasWalkState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // screen pixels, origin bottom-left
};

// Visits the graphics a drawable canvas draws, in draw order. `visible` is false for a mask
// graphic that is hidden (showMaskGraphic off), which still takes pointer hits.
void WalkCanvas(Canvas* canvas,
                const std::function<void(Graphic*, const CanvasWalkState&, bool visible)>& visit);

}  // namespace engine
